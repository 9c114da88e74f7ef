// A launch's own connection to the session bus, made before anything in the
// process touches the bus, with a deadline on every step. libdbus (under
// QtDBus and so under Qt's accessibility bridge) waits without end for a
// server that accepts and never answers, or answers what is not D-Bus, and
// a stopped dbus-daemon is such a server; this link finds that out in time,
// so the program can keep every library off that address. It also carries
// the hand-over, and closing it is how a launch leaves the bus.
#pragma once

#include "app/bus_wire.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tovracalc {

using Deadline = std::chrono::steady_clock::time_point;

// The address of the local socket at path, escaped as D-Bus addresses are.
std::string localSocketAddress(std::string_view path);

class BusLink
{
public:
    enum class State {
        Connected, // authenticated, and the bus answered Hello
        Absent,    // nothing listens at any local socket the address names, or it names none
        Silent,    // something listens but did not answer in time
        Garbled,   // something answered, but not as a D-Bus server does, or hung up
    };

    // Tries the address's entries in order, as libdbus would, up to the
    // first that is not a local socket (unix:path= or unix:abstract=): an
    // autolaunch:, tcp: or other entry is never used, since it would start
    // a bus or read and write files under HOME. The first socket that
    // accepts the connection is the one authenticated and greeted.
    BusLink(std::string_view address, Deadline deadline);
    ~BusLink();

    BusLink(const BusLink &) = delete;
    BusLink &operator=(const BusLink &) = delete;

    State state() const;

    // The address entry connected to, as the address gave it.
    const std::string &entry() const;

    // Sends the call and waits until the deadline for its answer; nothing
    // when none came in time, or the link broke.
    std::optional<wire::Header> call(const wire::MethodCall &call, Deadline deadline);

    // Sends a call that expects no answer; false if it could not be written whole.
    bool send(const wire::MethodCall &call, Deadline deadline);

    // Leaves the bus, as does the destructor.
    void close();

private:
    State connectTo(const std::string &name, bool abstract, Deadline deadline);
    State greet(Deadline deadline);
    bool write(std::string_view bytes, Deadline deadline);
    bool fill(Deadline deadline);
    std::optional<std::string> readLine(Deadline deadline);
    std::optional<std::string> readMessage(Deadline deadline);
    std::optional<wire::Header> answerTo(std::uint32_t serial, Deadline deadline);

    int m_socket = -1;
    State m_state = State::Absent;
    std::string m_entry;
    std::string m_received;
    std::uint32_t m_serial = 0;
    bool m_timedOut = false;
};

} // namespace tovracalc
