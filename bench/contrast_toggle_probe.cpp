// The heap as the high-contrast look is switched on and off: a window shown
// on the offscreen platform, the application's palette following the
// request and the window repainted after each switch, and malloc's bytes in
// use (mallinfo2) after a warm-up and after each round of switches. A look
// switched back and forth is to reach a steady state.
//
// Usage: contrast_toggle_probe [ROUNDS [SWITCHES]]
#include "app/app_window.h"
#include "app/contrast_request.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {

double inUseMiB()
{
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

void switchLook(tovracalc::AppWindow &window, int times)
{
    for (int step = 0; step < times; ++step) {
        tovracalc::followContrastRequest(step % 2 == 0);
        window.repaint();
        QApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const int switches = argc > 2 ? std::atoi(argv[2]) : 10000;
    tovracalc::AppWindow window;
    window.show();
    QApplication::processEvents();
    switchLook(window, 100);
    const double start = inUseMiB();
    std::printf("malloc in use after 100 switches: %.2f MiB\n", start);
    for (int round = 1; round <= rounds; ++round) {
        switchLook(window, switches);
        std::printf("after %d more: %.2f MiB (%+.3f MiB since the warm-up)\n", switches * round, inUseMiB(),
                    inUseMiB() - start);
    }
    return 0;
}
