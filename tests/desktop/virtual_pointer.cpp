// A pointer for tests on a wlroots compositor: moves, clicks and drags with
// the left button through a virtual pointer device, in the coordinates of
// the output layout.
//
// Usage: virtual_pointer WIDTH HEIGHT click X Y
//        virtual_pointer WIDTH HEIGHT drag X1 Y1 X2 Y2 [X3 Y3 ...]
// WIDTH and HEIGHT are the layout's size in logical pixels. A drag presses at
// its first point and moves to each next one in 20 steps; after the first
// leg, when more follow, it prints "begun" and goes on once it reads a line,
// so that the test can wait for the move the first leg starts.
#include "virtual-pointer-client.h"

#include <wayland-client.h>

#include <linux/input-event-codes.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using namespace std::chrono_literals;

struct Globals
{
    wl_seat *seat = nullptr;
    zwlr_virtual_pointer_manager_v1 *manager = nullptr;
};

void announce(void *data, wl_registry *registry, std::uint32_t name, const char *interface, std::uint32_t)
{
    auto *globals = static_cast<Globals *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
        globals->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void withdraw(void *, wl_registry *, std::uint32_t)
{}

const wl_registry_listener registryListener{announce, withdraw};

std::uint32_t now()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class Pointer
{
public:
    Pointer(wl_display *display, zwlr_virtual_pointer_v1 *pointer, std::uint32_t width, std::uint32_t height)
        : m_display(display), m_pointer(pointer), m_width(width), m_height(height)
    {}

    void moveTo(std::uint32_t x, std::uint32_t y)
    {
        zwlr_virtual_pointer_v1_motion_absolute(m_pointer, now(), x, y, m_width, m_height);
        send();
    }

    void left(bool pressed)
    {
        zwlr_virtual_pointer_v1_button(m_pointer, now(), BTN_LEFT, pressed ? 1 : 0);
        send();
    }

private:
    void send()
    {
        zwlr_virtual_pointer_v1_frame(m_pointer);
        wl_display_roundtrip(m_display);
    }

    wl_display *m_display;
    zwlr_virtual_pointer_v1 *m_pointer;
    std::uint32_t m_width;
    std::uint32_t m_height;
};

// Says the first leg of a drag is done and waits for the test's go-on.
bool waitForGoOn()
{
    std::puts("begun");
    std::fflush(stdout);
    if (std::getchar() == EOF) {
        std::fprintf(stderr, "virtual_pointer: the test never said to go on with the drag\n");
        return false;
    }
    return true;
}

std::uint32_t number(const char *text)
{
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

} // namespace

int main(int argc, char **argv)
{
    const bool click = argc == 6 && std::strcmp(argv[3], "click") == 0;
    const bool drag = argc >= 8 && argc % 2 == 0 && std::strcmp(argv[3], "drag") == 0;
    if (!click && !drag) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT click X Y | drag X1 Y1 X2 Y2 [X3 Y3 ...]\n", argv[0]);
        return 2;
    }
    wl_display *display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "virtual_pointer: cannot connect to the Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.manager == nullptr) {
        std::fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1 *device =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    wl_display_roundtrip(display);
    // The compositor adds the new device to its seat before it routes its events.
    std::this_thread::sleep_for(200ms);

    Pointer pointer(display, device, number(argv[1]), number(argv[2]));
    pointer.moveTo(number(argv[4]), number(argv[5]));
    std::this_thread::sleep_for(100ms);
    pointer.left(true);
    if (click) {
        std::this_thread::sleep_for(50ms);
    }
    for (int leg = 6; drag && leg + 1 < argc; leg += 2) {
        if (leg == 8 && !waitForGoOn()) {
            return 1;
        }
        const long x1 = number(argv[leg - 2]), y1 = number(argv[leg - 1]);
        const long x2 = number(argv[leg]), y2 = number(argv[leg + 1]);
        constexpr int steps = 20;
        for (int step = 1; step <= steps; ++step) {
            pointer.moveTo(static_cast<std::uint32_t>(x1 + (x2 - x1) * step / steps),
                           static_cast<std::uint32_t>(y1 + (y2 - y1) * step / steps));
            std::this_thread::sleep_for(20ms);
        }
    }
    if (drag) {
        std::this_thread::sleep_for(100ms);
    }
    pointer.left(false);
    zwlr_virtual_pointer_v1_destroy(device);
    zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
    if (globals.seat != nullptr) {
        wl_seat_destroy(globals.seat);
    }
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
