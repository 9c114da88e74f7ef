// The heap as the high-contrast look is switched on and off: a window shown
// on the offscreen platform, the application's palette following the
// request and the window repainted after each switch, and malloc's bytes in
// use (mallinfo2) after a warm-up and after each round of switches. A look
// switched back and forth is to reach a steady state.
//
// Usage: contrast_toggle_probe [ROUNDS [SWITCHES]]
#include "app/app_window.h"
#include "app/contrast_look.h"
#include "ui/content_view.h"
#include "ui/contrast.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {

double inUseMiB()
{
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// Switches the look the given times; returns how many of the switches the
// window showed, so that a figure is never taken of switches that did not
// happen.
int switchLook(tovracalc::ContrastLook &look, tovracalc::AppWindow &window, int times)
{
    int shown = 0;
    for (int step = 0; step < times; ++step) {
        const bool asked = step % 2 == 0;
        look.follow(asked);
        QApplication::processEvents();
        shown += tovracalc::isHighContrast(window.contentView()->palette()) == asked ? 1 : 0;
        window.repaint();
        QApplication::processEvents();
    }
    return shown;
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
    tovracalc::ContrastLook look;
    tovracalc::AppWindow window;
    window.show();
    QApplication::processEvents();
    if (switchLook(look, window, 100) != 100) {
        std::fprintf(stderr, "contrast_toggle_probe: the window does not follow the switches\n");
        return 1;
    }
    const double start = inUseMiB();
    std::printf("malloc in use after 100 switches: %.2f MiB\n", start);
    int shown = 0;
    for (int round = 1; round <= rounds; ++round) {
        shown += switchLook(look, window, switches);
        std::printf("after %d more: %.2f MiB (%+.3f MiB since the warm-up)\n", switches * round, inUseMiB(),
                    inUseMiB() - start);
    }
    std::printf("the window showed %d of the %d switches\n", shown, rounds * switches);
    return shown == rounds * switches ? 0 : 1;
}
