// What the X11 probes share: reading a process's CPU time and memory from
// /proc, reading pixels off the screen, pressing keys in TovraCalc's windows
// (which x11_windows.h finds) and summing up repeated figures.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace probe {

using Clock = std::chrono::steady_clock;

// CPU time of every thread of the process, from the scheduler's nanosecond counters.
double cpuMs(pid_t pid);

// A memory figure of /proc/PID/status, such as "VmRSS" or "VmHWM", in MiB.
double statusMiB(pid_t pid, const std::string &field);

// The screen's pixel at x, y as 0xRRGGBB.
unsigned long pixelAt(Display *display, int x, int y);

// Whether two 0xRRGGBB colours are within a few levels of each other.
bool near(unsigned long pixel, unsigned long colour);

// Waits until the pixel at x, y is (or, with shown false, is not) near
// colour; ends the probe after 20 s.
void waitForPixel(Display *display, int x, int y, bool shown, unsigned long colour);

constexpr int windowWidth = 400;
constexpr int windowHeight = 500;

// Windows come and go while a probe presses keys in them; install it with
// XSetErrorHandler, and a key sent to a window that has gone is lost
// rather than ending the probe.
int ignoreVanishedWindows(Display *display, XErrorEvent *error);

// Ctrl and the key, sent to the window through XTest after focusing it.
void pressWithControl(Display *display, Window window, KeySym key);

// The status of a child process once it has ended, within 20 seconds; one
// still running then is killed and ends the probe with what was waited for.
// usage, when given, receives the child's resource use.
int exitStatusOf(pid_t pid, const char *waitingFor, rusage *usage = nullptr);

struct Summary
{
    double min, median, max;
};

Summary summarise(std::vector<double> values);

} // namespace probe
