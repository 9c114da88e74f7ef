// One TovraCalc per session bus. The first launch owns the program's name
// there and serves requests for windows (app/window_requests.h); a later
// launch hands its window over to it and ends, so every window belongs to
// one process and Ctrl+Q closes them all. Without a usable session bus, or
// when the running one does not take the window in time, a launch runs on
// its own: every launch gives exactly one window.
#pragma once

#include "app/window_requests.h"

#include <QDBusConnection>

#include <chrono>
#include <memory>

class QGuiApplication;

namespace tovracalc {

// The desktop entry's name, by which launchers find the running program.
inline constexpr char busName[] = "org.tovracalc.TovraCalc";
inline constexpr char busPath[] = "/org/tovracalc/TovraCalc";
// HandOverAdaptor's interface, which a launch calls.
inline constexpr char handOverInterface[] = "org.tovracalc.TovraCalc.HandOver";

// How long a launch waits for the session bus to answer, and then for the
// running program to take its window: a live one answers within
// milliseconds, and the person is waiting.
inline constexpr std::chrono::milliseconds busTimeout{500};
inline constexpr std::chrono::milliseconds handOverTimeout{500};

// For a process the bus started: ends it unless a window is open soon, so a
// call that opens none (an introspection, a refused action) leaves nothing
// running. Needs the application object.
void endUnlessAWindowOpens();

class SessionInstance
{
public:
    enum class Role {
        Instance,   // owns the name: opens its own windows and serves later launches
        HandedOver, // the running instance took this launch's window, or the request the bus started it for
        Standalone, // no usable session bus, or no hand-over there: a process of its own
    };

    // Decides before any window exists, and before the application object,
    // so a launch that hands over costs neither and connects to no display.
    // Requests are served once the event loop runs, by openWindow. A
    // process the bus started (startedByBus) offers no window: the request
    // it was started for goes to whoever owns the name.
    explicit SessionInstance(WindowOpener openWindow, bool startedByBus = false);
    ~SessionInstance();

    SessionInstance(const SessionInstance &) = delete;
    SessionInstance &operator=(const SessionInstance &) = delete;

    Role role() const;

    // The connection the name is owned and served on: Qt's shared session
    // connection, once the launch has asked for the name.
    const QDBusConnection &bus() const;

    // Gives the name up; a launch from now on starts an instance of its own.
    void release();

    // Gives the name up as the program starts to quit: when its last window
    // closes, or when it quits without one.
    void releaseWhenQuitting(const QGuiApplication &application);

private:
    enum class NameClaim {
        Taken,
        Owned, // by another connection
        Failed,
    };

    Role claim(bool startedByBus);
    NameClaim takeName();
    Role standalone();
    void stopServing();

    QDBusConnection m_bus;
    std::unique_ptr<WindowRequests> m_requests;
    WindowOpener m_openWindow;
    Role m_role = Role::Standalone;
};

} // namespace tovracalc
