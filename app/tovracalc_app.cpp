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
    AppWindow window;
    window.show();
    QApplication::exec();
    return 0;
}

} // namespace tovracalc
