// Opens and closes TovraCalc windows with the keyboard on an X display (run
// it on a virtual display, with no window manager) and measures: the time from
// Ctrl+N until the new window's first frame is on screen (its bottom-right
// corner, which lies beyond the window it came from, shows the gradient's
// end colour); resident memory after 100 windows were opened and closed one
// at a time, against after the first; current and peak resident memory with
// 1, 5 and 20 windows open; and what stays once 19 of the 20 have closed.
//
// Usage: window_probe PROGRAM [CYCLES], 100 cycles unless told
#include "probe_support.h"
#include "support/x11_windows.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using probe::Clock;
using probe::pressWithControl;
using probe::windowHeight;
using probe::windowWidth;
using x11windows::ProgramWindow;
using x11windows::programWindows;

constexpr unsigned long gradientEnd = 0x0AE7EE;

// The bottom-right pixel of a window at x, y, clear of its rounded corner.
std::pair<int, int> farCorner(int x, int y)
{
    return {x + windowWidth - 3, y + windowHeight - 3};
}

// Ctrl+N in the top window; gives the milliseconds until the new one is painted.
double openWindow(Display *display)
{
    const ProgramWindow top = programWindows(display).back();
    const auto [x, y] = farCorner(top.x + 30, top.y + 30);
    const auto start = Clock::now();
    pressWithControl(display, top.window, XK_n);
    probe::waitForPixel(display, x, y, true, gradientEnd);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void closeTopWindow(Display *display)
{
    const std::vector<ProgramWindow> before = programWindows(display);
    const auto [x, y] = farCorner(before.back().x, before.back().y);
    pressWithControl(display, before.back().window, XK_w);
    probe::waitForPixel(display, x, y, false, gradientEnd);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (programWindows(display).size() >= before.size()) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "timed out waiting for the window Ctrl+W closed to leave the window list\n");
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void settle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

struct Memory
{
    double current, peak;
};

Memory memoryOf(pid_t pid)
{
    settle();
    return {probe::statusMiB(pid, "VmRSS"), probe::statusMiB(pid, "VmHWM")};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [CYCLES]\n", argv[0]);
        return 2;
    }
    const int cycles = argc > 2 ? std::atoi(argv[2]) : 100;
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetErrorHandler(probe::ignoreVanishedWindows);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(argv[1], argv[1], static_cast<char *>(nullptr));
        _exit(127);
    }
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (programWindows(display).empty() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (programWindows(display).empty()) {
        std::fprintf(stderr, "no TovraCalc window appeared\n");
        return 1;
    }
    const ProgramWindow first = programWindows(display).front();
    probe::waitForPixel(display, farCorner(first.x, first.y).first, farCorner(first.x, first.y).second, true,
                        gradientEnd);

    std::vector<double> openMs;
    const Memory fresh = memoryOf(pid);
    openMs.push_back(openWindow(display));
    closeTopWindow(display);
    const Memory afterFirstCycle = memoryOf(pid);
    for (int cycle = 1; cycle < cycles; ++cycle) {
        openMs.push_back(openWindow(display));
        closeTopWindow(display);
    }
    const Memory afterCycles = memoryOf(pid);
    std::vector<std::pair<int, Memory>> byCount{{1, afterCycles}};
    for (int open = 2; open <= 20; ++open) {
        openMs.push_back(openWindow(display));
        if (open == 5 || open == 20) {
            byCount.emplace_back(open, memoryOf(pid));
        }
    }
    while (programWindows(display).size() > 1) {
        closeTopWindow(display);
    }
    const Memory closedBack = memoryOf(pid);
    closeTopWindow(display); // the last one, which ends the program
    const int status = probe::exitStatusOf(pid, "the program after closing its last window");
    XCloseDisplay(display);

    const probe::Summary open = probe::summarise(openMs);
    std::printf("| figure | value |\n|---|---|\n");
    std::printf("| Ctrl+N to the new window's first frame, %zu opens (ms) | %.1f / %.1f / %.1f |\n",
                openMs.size(), open.min, open.median, open.max);
    std::printf("| resident at start, 1 window (MiB) | %.1f |\n", fresh.current);
    std::printf("| resident after the first open and close (MiB) | %.1f |\n", afterFirstCycle.current);
    std::printf("| resident after %d opened and closed (MiB) | %.1f (%+.2f against after the first) |\n",
                cycles, afterCycles.current, afterCycles.current - afterFirstCycle.current);
    const Memory one = byCount.front().second;
    for (const auto &[count, memory] : byCount) {
        if (count > 1) {
            std::printf(
                "| %d windows open, current / peak (MiB) | %.1f / %.1f; %.2f / %.2f added per window |\n",
                count, memory.current, memory.peak, (memory.current - one.current) / (count - 1),
                (memory.peak - one.peak) / (count - 1));
        }
    }
    std::printf("| resident after closing 19 of 20 (MiB) | %.1f (%+.2f against 1 window before) |\n",
                closedBack.current, closedBack.current - one.current);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the program did not end with status 0 on closing its last window\n");
        return 1;
    }
    return 0;
}
