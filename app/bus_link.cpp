#include "app/bus_link.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tovracalc {

namespace {

// A server's authentication lines are a few dozen bytes.
constexpr std::size_t maxLineLength = 512;
// How often a connection is tried again while the server's backlog is full.
constexpr std::chrono::milliseconds backlogRetry{5};

struct LocalSocket
{
    std::string name;
    bool abstract = false;
};

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

// A value of an address, its %XX escapes undone; nothing when one is broken.
std::optional<std::string> unescaped(std::string_view value)
{
    std::string plain;
    for (std::size_t index = 0; index < value.size(); ++index) {
        if (value[index] != '%') {
            plain += value[index];
            continue;
        }
        const int high = index + 2 < value.size() ? hexValue(value[index + 1]) : -1;
        const int low = high >= 0 ? hexValue(value[index + 2]) : -1;
        if (low < 0) {
            return std::nullopt;
        }
        plain += static_cast<char>(high * 16 + low);
        index += 2;
    }
    return plain;
}

// The socket an entry such as unix:path=/run/user/1000/bus names; nothing
// for an entry of another transport, or one that names no socket to
// connect to.
std::optional<LocalSocket> localSocket(std::string_view entry)
{
    constexpr std::string_view transport = "unix:";
    if (entry.substr(0, transport.size()) != transport) {
        return std::nullopt;
    }
    std::optional<LocalSocket> found;
    std::string_view rest = entry.substr(transport.size());
    while (!rest.empty()) {
        const std::string_view pair = rest.substr(0, rest.find(','));
        rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
        const std::size_t equals = pair.find('=');
        const std::string_view key = pair.substr(0, equals);
        if (key != "path" && key != "abstract") {
            continue; // guid=, and the rest that only servers read
        }
        const std::optional<std::string> value =
            equals == std::string_view::npos ? std::nullopt : unescaped(pair.substr(equals + 1));
        if (found || !value || value->empty()) {
            return std::nullopt;
        }
        found = LocalSocket{*value, key == "abstract"};
    }
    return found;
}

int millisecondsUntil(Deadline deadline)
{
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// Waits for events on the socket until the deadline; false once it has passed.
bool waitFor(int socket, short events, Deadline deadline)
{
    pollfd watched{socket, events, 0};
    while (true) {
        const int ready = ::poll(&watched, 1, millisecondsUntil(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

} // namespace

std::string localSocketAddress(std::string_view path)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string address = "unix:path=";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
            std::string_view("-_/.\\*").find(c) != std::string_view::npos) {
            address += c;
        } else {
            address += '%';
            address += hexDigits[byte >> 4];
            address += hexDigits[byte & 0xF];
        }
    }
    return address;
}

BusLink::BusLink(std::string_view address, Deadline deadline)
{
    while (!address.empty()) {
        const std::string_view entry = address.substr(0, address.find(';'));
        address.remove_prefix(std::min(address.size(), entry.size() + 1));
        if (entry.empty()) {
            continue;
        }
        const std::optional<LocalSocket> socket = localSocket(entry);
        if (!socket) {
            break;
        }
        const State reached = connectTo(socket->name, socket->abstract, deadline);
        if (reached == State::Absent) {
            continue;
        }
        m_entry = entry;
        m_state = reached == State::Connected ? greet(deadline) : reached;
        if (m_state != State::Connected) {
            close();
        }
        return;
    }
}

BusLink::~BusLink()
{
    close();
}

BusLink::State BusLink::state() const
{
    return m_state;
}

const std::string &BusLink::entry() const
{
    return m_entry;
}

void BusLink::close()
{
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
}

BusLink::State BusLink::connectTo(const std::string &name, bool abstract, Deadline deadline)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a NUL byte; a path ends with one.
    const std::size_t start = abstract ? 1 : 0;
    if (start + name.size() + 1 > sizeof(address.sun_path)) {
        return State::Absent;
    }
    std::memcpy(address.sun_path + start, name.data(), name.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + name.size() + (abstract ? 0 : 1));
    m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        return State::Absent;
    }
    while (::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), length) != 0) {
        if (errno == EINTR) {
            continue;
        }
        // A server that takes no connections: its backlog is full.
        if (errno == EAGAIN && std::chrono::steady_clock::now() + backlogRetry < deadline) {
            std::this_thread::sleep_for(backlogRetry);
            continue;
        }
        const State state = errno == EAGAIN ? State::Silent : State::Absent;
        close();
        return state;
    }
    return State::Connected;
}

// The EXTERNAL authentication, as the bus knows the user from the socket,
// then Hello, which makes the connection one of the bus's. All of it goes
// in one write, as D-Bus allows a client to send BEGIN and its first
// messages before the server's OK: one round trip to the bus instead of
// two. A server that refuses the user answers the first line otherwise.
BusLink::State BusLink::greet(Deadline deadline)
{
    const std::uint32_t serial = ++m_serial;
    const wire::MethodCall hello{
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", 0, std::nullopt};
    if (!write(wire::authenticationRequest(static_cast<unsigned>(::getuid())) + "BEGIN\r\n" +
                   wire::encode(hello, serial),
               deadline)) {
        return m_timedOut ? State::Silent : State::Garbled;
    }
    const std::optional<std::string> line = readLine(deadline);
    if (!line) {
        return m_timedOut ? State::Silent : State::Garbled;
    }
    if (!wire::acceptsAuthentication(*line)) {
        return State::Garbled;
    }
    const std::optional<wire::Header> answer = answerTo(serial, deadline);
    if (!answer) {
        return m_timedOut ? State::Silent : State::Garbled;
    }
    return answer->type == wire::MessageType::MethodReturn ? State::Connected : State::Garbled;
}

std::optional<wire::Header> BusLink::call(const wire::MethodCall &call, Deadline deadline)
{
    const std::uint32_t serial = ++m_serial;
    if (m_socket < 0 || !write(wire::encode(call, serial), deadline)) {
        return std::nullopt;
    }
    return answerTo(serial, deadline);
}

bool BusLink::send(const wire::MethodCall &call, Deadline deadline)
{
    return m_socket >= 0 && write(wire::encode(call, ++m_serial), deadline);
}

bool BusLink::write(std::string_view bytes, Deadline deadline)
{
    while (!bytes.empty()) {
        const ssize_t written = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EAGAIN) {
            if (!waitFor(m_socket, POLLOUT, deadline)) {
                m_timedOut = true;
                return false;
            }
        } else if (written < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Reads what has arrived, waiting for it until the deadline; false when
// nothing came in time, the server hung up or the socket failed.
bool BusLink::fill(Deadline deadline)
{
    while (true) {
        char chunk[4096];
        const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
        if (got > 0) {
            m_received.append(chunk, static_cast<std::size_t>(got));
            return true;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            return false;
        }
        if (errno == EAGAIN && !waitFor(m_socket, POLLIN, deadline)) {
            m_timedOut = true;
            return false;
        }
    }
}

std::optional<std::string> BusLink::readLine(Deadline deadline)
{
    while (true) {
        const std::size_t end = m_received.find("\r\n");
        if (end != std::string::npos) {
            std::string line = m_received.substr(0, end);
            m_received.erase(0, end + 2);
            return line;
        }
        if (m_received.size() > maxLineLength || !fill(deadline)) {
            return std::nullopt;
        }
    }
}

std::optional<std::string> BusLink::readMessage(Deadline deadline)
{
    while (true) {
        const std::optional<std::size_t> size = wire::completeMessageSize(m_received);
        if (!size) {
            return std::nullopt;
        }
        if (*size > 0) {
            std::string message = m_received.substr(0, *size);
            m_received.erase(0, *size);
            return message;
        }
        if (!fill(deadline)) {
            return std::nullopt;
        }
    }
}

// Reads until the answer to the call numbered serial; the bus's signals to
// this connection (NameAcquired) come in between.
std::optional<wire::Header> BusLink::answerTo(std::uint32_t serial, Deadline deadline)
{
    while (const std::optional<std::string> message = readMessage(deadline)) {
        const std::optional<wire::Header> header = wire::decodeHeader(*message);
        if (!header) {
            return std::nullopt;
        }
        if (header->replySerial == serial) {
            return header;
        }
    }
    return std::nullopt;
}

} // namespace tovracalc
