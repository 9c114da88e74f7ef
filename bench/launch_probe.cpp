// Launches TovraCalc again while one instance runs idle on an X display (run
// it on a virtual display, with no window manager, inside a session bus of its
// own) and measures, per launch: the time from exec of the second launch
// until its window's first frame is on screen, drawn by the running
// instance; the second process's own peak resident memory (it hands over and
// ends); and the resident memory the new window adds to the one process.
// The first window is moved aside, so the screen's top-left corner, where a
// window opens without a window manager, shows the new window's own colour.
//
// Usage: launch_probe PROGRAM [RUNS], 20 runs after one warm-up unless told
#include "probe_support.h"
#include "support/x11_windows.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using probe::Clock;

constexpr unsigned long gradientStart = 0x16DE3C;
constexpr int asideX = 600;

pid_t launch(const char *program)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

void settle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

// The window at the screen's corner: the one the last launch opened.
Window windowAtCorner(Display *display)
{
    for (const x11windows::ProgramWindow &placed : x11windows::programWindows(display)) {
        if (placed.x == 0 && placed.y == 0) {
            return placed.window;
        }
    }
    std::fprintf(stderr, "no TovraCalc window at the corner\n");
    std::exit(1);
}

struct Launch
{
    double toFrameMs;
    double peakMiB;  // of the second process
    double addedMiB; // to the one process
};

Launch measure(Display *display, const char *program, pid_t instance)
{
    const double before = probe::statusMiB(instance, "VmRSS");
    const auto start = Clock::now();
    const pid_t second = launch(program);
    probe::waitForPixel(display, 2, 2, true, gradientStart);
    Launch run{};
    run.toFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    rusage usage{};
    const int status = probe::exitStatusOf(second, "the second launch", &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the second launch did not end with status 0\n");
        std::exit(1);
    }
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    settle();
    run.addedMiB = probe::statusMiB(instance, "VmRSS") - before;
    probe::pressWithControl(display, windowAtCorner(display), XK_w);
    probe::waitForPixel(display, 2, 2, false, gradientStart);
    settle();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [RUNS]\n", argv[0]);
        return 2;
    }
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        std::fprintf(stderr, "no session bus: run the probe inside dbus-run-session\n");
        return 1;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetErrorHandler(probe::ignoreVanishedWindows);
    const pid_t instance = launch(argv[1]);
    probe::waitForPixel(display, 2, 2, true, gradientStart);
    XMoveWindow(display, windowAtCorner(display), asideX, 0);
    XSync(display, False);
    probe::waitForPixel(display, 2, 2, false, gradientStart);
    settle();

    measure(display, argv[1], instance); // warm-up: the first new window loads what later ones share
    std::vector<double> toFrame;
    std::vector<double> peak;
    std::vector<double> added;
    for (int run = 0; run < runs; ++run) {
        const Launch launch = measure(display, argv[1], instance);
        toFrame.push_back(launch.toFrameMs);
        peak.push_back(launch.peakMiB);
        added.push_back(launch.addedMiB);
    }
    probe::pressWithControl(display, x11windows::programWindows(display).front().window, XK_q);
    const int status = probe::exitStatusOf(instance, "the instance after Ctrl+Q");
    XCloseDisplay(display);

    const probe::Summary frame = probe::summarise(toFrame);
    const probe::Summary memory = probe::summarise(peak);
    const probe::Summary window = probe::summarise(added);
    std::printf("| figure, %d second launches | min / median / max |\n|---|---|\n", runs);
    std::printf("| exec to the new window's first frame (ms) | %.1f / %.1f / %.1f |\n", frame.min,
                frame.median, frame.max);
    std::printf("| the second process's peak resident memory (MiB) | %.1f / %.1f / %.1f |\n", memory.min,
                memory.median, memory.max);
    std::printf("| resident memory the window adds to the one process (MiB) | %.2f / %.2f / %.2f |\n",
                window.min, window.median, window.max);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the instance did not end with status 0 on Ctrl+Q\n");
        return 1;
    }
    return 0;
}
