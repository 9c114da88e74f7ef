// A deadline for the program's end once its last window has closed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tovracalc {

// Once started, ends the process with the given status should it still be
// running after the timeout; destroying the deadline calls it off. Qt 6.4's
// Wayland plugin could wait for ever in its display's destructor for its
// event thread, blocked reading from a compositor that has nothing more to
// say; on Wayland the program now skips that teardown, and the deadline
// keeps the same promise for any other platform's.
class ExitDeadline
{
public:
    ExitDeadline() = default;
    ~ExitDeadline();

    ExitDeadline(const ExitDeadline &) = delete;
    ExitDeadline &operator=(const ExitDeadline &) = delete;

    void start(int status, std::chrono::milliseconds timeout);

    // Time enough for tearing down the windows and Qt; the process then
    // ends well within a second of its last window.
    static constexpr std::chrono::milliseconds teardownTimeout{500};

private:
    std::mutex m_mutex;
    std::condition_variable m_calledOff;
    bool m_done = false;
    std::thread m_watch;
};

} // namespace tovracalc
