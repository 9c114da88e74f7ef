#include "app/tovracalc_app.h"

#include "app/app_setup.h"
#include "app/app_window.h"

#include <QApplication>

namespace tovracalc {

int TovraCalcApp::run(int argc, char **argv)
{
    QApplication application(argc, argv);
    Translators translators;
    setUpApplication(translators);
    openWindow();
    // Ends once the last window has closed, however it was closed.
    return QApplication::exec();
}

} // namespace tovracalc
