#include "app/tovracalc_app.h"

#include "app/app_window.h"

#include <QApplication>

namespace tovracalc {

int TovraCalcApp::run(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TovraCalc"));
    AppWindow window;
    window.show();
    QApplication::exec();
    return 0;
}

} // namespace tovracalc
