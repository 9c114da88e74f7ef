#include "app/tovracalc_app.h"

#include "app/app_setup.h"
#include "app/app_window.h"

#include <QApplication>
#include <QTranslator>

namespace tovracalc {

int TovraCalcApp::run(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTranslator translator;
    setUpApplication(translator);
    openWindow();
    // Ends once the last window has closed, however it was closed.
    return QApplication::exec();
}

} // namespace tovracalc
