// Finds TovraCalc's windows on an X display: the one finder that the desktop
// tests (through list_windows) and the benchmarks share.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <sys/types.h>
#include <vector>

namespace x11windows {

struct ProgramWindow
{
    Window window;
    int x, y; // the top-left corner of its content, on the screen
};

// The viewable windows titled "TovraCalc" (the calculators and their
// notices), of process pid alone when given, bottom of the stack first.
// Window managers' frames are looked into; a window that goes away while it
// is looked at is left out.
std::vector<ProgramWindow> programWindows(Display *display, std::optional<pid_t> pid = std::nullopt);

} // namespace x11windows
