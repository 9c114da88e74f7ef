#include "probe_support.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace probe {

double cpuMs(pid_t pid)
{
    double total = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double onCpuNs = 0;
        if (schedstat >> onCpuNs) {
            total += onCpuNs / 1e6;
        }
    }
    return total;
}

double statusMiB(pid_t pid, const std::string &field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = field + ":";
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            std::istringstream fields(line.substr(prefix.size()));
            double kib = 0;
            fields >> kib;
            return kib / 1024.0;
        }
    }
    return 0;
}

unsigned long pixelAt(Display *display, int x, int y)
{
    XImage *image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

bool near(unsigned long pixel, unsigned long colour)
{
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((colour >> shift) & 0xFF);
        if (std::abs(a - b) > 4) {
            return false;
        }
    }
    return true;
}

void waitForPixel(Display *display, int x, int y, bool shown, unsigned long colour)
{
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (near(pixelAt(display, x, y), colour) != shown) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "timed out waiting for the pixel at %d, %d\n", x, y);
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

int ignoreVanishedWindows(Display *, XErrorEvent *)
{
    return 0;
}

void pressWithControl(Display *display, Window window, KeySym key)
{
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    XSync(display, False);
}

Summary summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

int exitStatusOf(pid_t pid, const char *waitingFor, rusage *usage)
{
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    int status = -1;
    while (wait4(pid, &status, WNOHANG, usage) == 0) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "%s: still running after 20 s\n", waitingFor);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

} // namespace probe
