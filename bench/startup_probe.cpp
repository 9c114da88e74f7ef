// Starts a program again and again on an X display and measures, per run:
// wall time from exec until the top-left corner of the screen shows the
// program's own colour (its first frame is painted, not merely mapped), CPU
// time used until then, CPU time over the following idle seconds (after one
// second of settling) with the window unfocused and then focused, and peak
// resident memory. Programs run in turn, A B A B, after one warm-up each, and
// each gets a column; the last column is the first's median against the second's.
//
// Usage: startup_probe RUNS IDLE_SECONDS FOCUS_SETTLE_SECONDS NAME=RRGGBB:PROGRAM ...
// The focused idle time is measured once the window has had the focus for
// FOCUS_SETTLE_SECONDS (past the 10 s after which TovraCalc stops blinking
// its text cursor).
// The display must show no window at the top-left corner between runs.
#include "probe_support.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using probe::Clock;
using probe::cpuMs;
using probe::Summary;
using probe::waitForPixel;

struct Program
{
    std::string name;
    unsigned long colour; // 0xRRGGBB at the top-left corner once painted
    std::string path;
};

struct Run
{
    double startupMs;
    double cpuToFrameMs;
    double idleCpuMs;
    double focusedIdleCpuMs;
    double peakRssMiB;
};

// Focuses the top-level window at a point of the screen.
void focusWindowAt(Display *display, int x, int y)
{
    Window root = DefaultRootWindow(display);
    Window child = None;
    int childX = 0;
    int childY = 0;
    XTranslateCoordinates(display, root, root, x, y, &childX, &childY, &child);
    if (child != None) {
        XSetInputFocus(display, child, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }
}

Run measure(Display *display, const Program &program, int idleSeconds, int focusSettleSeconds)
{
    const unsigned long background = probe::pixelAt(display, 2, 2);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.path.c_str(), program.path.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    waitForPixel(display, 2, 2, true, program.colour);
    Run run{};
    run.startupMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.cpuToFrameMs = cpuMs(pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double idleStart = cpuMs(pid);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    run.idleCpuMs = cpuMs(pid) - idleStart;
    // Give the window the keyboard focus, as a window manager would on a click
    // (a text cursor may then blink).
    focusWindowAt(display, 200, 300);
    std::this_thread::sleep_for(std::chrono::seconds(focusSettleSeconds));
    const double focusedStart = cpuMs(pid);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    run.focusedIdleCpuMs = cpuMs(pid) - focusedStart;
    run.peakRssMiB = probe::statusMiB(pid, "VmHWM");
    kill(pid, SIGTERM);
    probe::exitStatusOf(pid, "the program after SIGTERM");
    waitForPixel(display, 2, 2, true, background);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s RUNS IDLE_SECONDS FOCUS_SETTLE_SECONDS NAME=RRGGBB:PROGRAM ...\n",
                     argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int idleSeconds = std::atoi(argv[2]);
    const int focusSettleSeconds = std::atoi(argv[3]);
    std::vector<Program> programs;
    for (int i = 4; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto equals = argument.find('=');
        const auto colon = argument.find(':', equals);
        programs.push_back({argument.substr(0, equals),
                            std::stoul(argument.substr(equals + 1, colon - equals - 1), nullptr, 16),
                            argument.substr(colon + 1)});
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }

    for (const Program &program : programs) {
        measure(display, program, 0, 0); // warm-up: file caches, font caches
    }
    std::vector<std::vector<Run>> results(programs.size());
    for (int r = 0; r < runs; ++r) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            results[p].push_back(measure(display, programs[p], idleSeconds, focusSettleSeconds));
        }
    }

    struct Figure
    {
        const char *name;
        double Run::*field;
        const char *unit;
    };
    const Figure figures[] = {{"start-up to first frame", &Run::startupMs, "ms"},
                              {"CPU to first frame", &Run::cpuToFrameMs, "ms"},
                              {"CPU while idle", &Run::idleCpuMs, "ms"},
                              {"CPU while idle, focused", &Run::focusedIdleCpuMs, "ms"},
                              {"peak resident memory", &Run::peakRssMiB, "MiB"}};
    std::printf("%d runs each after a warm-up; idle over %d s (focused: after %d s with the focus); "
                "min / median / max\n\n",
                runs, idleSeconds, focusSettleSeconds);
    // Every program's column, then the first's median against the second's.
    std::printf("| figure |");
    for (const Program &program : programs) {
        std::printf(" %s |", program.name.c_str());
    }
    std::printf(" ratio of medians |\n|---|");
    for (std::size_t p = 0; p <= programs.size(); ++p) {
        std::printf("---|");
    }
    std::printf("\n");
    for (const Figure &figure : figures) {
        std::vector<Summary> summaries;
        for (const auto &runsOfProgram : results) {
            std::vector<double> values;
            for (const Run &run : runsOfProgram) {
                values.push_back(run.*figure.field);
            }
            summaries.push_back(probe::summarise(values));
        }
        // Memory to a hundredth of a MiB, since the changes worth making to it are a tenth or two.
        const bool memory = std::string_view(figure.unit) == "MiB";
        std::printf("| %s (%s) |", figure.name, figure.unit);
        for (const Summary &s : summaries) {
            std::printf(memory ? " %.2f / %.2f / %.2f |" : " %.1f / %.1f / %.1f |", s.min, s.median, s.max);
        }
        if (summaries.size() > 1 && summaries[1].median > 0) {
            std::printf(" %.2f |\n", summaries[0].median / summaries[1].median);
        } else {
            std::printf(" - |\n");
        }
    }
    XCloseDisplay(display);
    return 0;
}
