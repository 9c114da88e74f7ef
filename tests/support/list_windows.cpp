// Lists TovraCalc's visible windows on the X display, for the desktop tests'
// shell and Python scripts: one window id a line, in decimal as xdotool and
// xprop take them, bottom of the stack first.
//
// Usage: list_windows [--pid PID]   (only that process's windows)
#include "support/x11_windows.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>

int main(int argc, char **argv)
{
    std::optional<pid_t> pid;
    if (argc == 3 && std::string_view(argv[1]) == "--pid") {
        char *end = nullptr;
        const long value = std::strtol(argv[2], &end, 10);
        if (*end != '\0' || value <= 0 || value > std::numeric_limits<pid_t>::max()) {
            std::fprintf(stderr, "list_windows: %s is not a process id\n", argv[2]);
            return 2;
        }
        pid = static_cast<pid_t>(value);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--pid PID]\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "list_windows: cannot open the X display %s\n", XDisplayName(nullptr));
        return 1;
    }
    for (const x11windows::ProgramWindow &found : x11windows::programWindows(display, pid)) {
        std::printf("%lu\n", found.window);
    }
    XCloseDisplay(display);
    return 0;
}
