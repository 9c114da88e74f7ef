#include "app/exit_deadline.h"

#include <cstdio>
#include <cstdlib>

namespace tovracalc {

void ExitDeadline::start(int status, std::chrono::milliseconds timeout)
{
    m_watch = std::thread([this, status, timeout] {
        std::unique_lock lock(m_mutex);
        if (!m_calledOff.wait_for(lock, timeout, [this] { return m_done; })) {
            std::fflush(nullptr);
            std::_Exit(status);
        }
    });
}

ExitDeadline::~ExitDeadline()
{
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_calledOff.notify_one();
    if (m_watch.joinable()) {
        m_watch.join();
    }
}

} // namespace tovracalc
