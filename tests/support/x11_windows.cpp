#include "support/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>
#include <memory>

namespace x11windows {

namespace {

constexpr const char *title = "TovraCalc";

// Windows come and go while they are looked at; a request about one that
// has gone fails, and its reply says so, without ending the caller.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

template<typename T>
std::unique_ptr<T, int (*)(void *)> owned(T *data)
{
    return {data, XFree};
}

bool titled(Display *display, Window window)
{
    char *name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) {
        return false;
    }
    const auto held = owned(name);
    return std::strcmp(name, title) == 0;
}

std::optional<pid_t> processOf(Display *display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    const auto held = owned(data);
    if (type != XA_CARDINAL || format != 32 || count != 1) {
        return std::nullopt;
    }
    // Xlib hands 32-bit items over as longs.
    long value = 0;
    std::memcpy(&value, data, sizeof value);
    return static_cast<pid_t>(value);
}

void collect(Display *display, Window window, std::optional<pid_t> pid, std::vector<ProgramWindow> &found)
{
    XWindowAttributes attributes;
    // A window that is not viewable has no viewable window below it.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) {
        return;
    }
    if (titled(display, window)) {
        if (!pid || processOf(display, window) == pid) {
            int x = 0;
            int y = 0;
            Window child = None;
            XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
            found.push_back({window, x, y});
        }
        return;
    }
    Window root = None;
    Window parent = None;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0 || children == nullptr) {
        return;
    }
    const auto held = owned(children);
    for (unsigned int i = 0; i < count; ++i) {
        collect(display, children[i], pid, found);
    }
}

} // namespace

std::vector<ProgramWindow> programWindows(Display *display, std::optional<pid_t> pid)
{
    // Errors about requests made before are the caller's to hear.
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignoreErrors);
    std::vector<ProgramWindow> found;
    collect(display, DefaultRootWindow(display), pid, found);
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

} // namespace x11windows
