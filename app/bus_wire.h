// The little of the D-Bus wire protocol that a launch speaks on a connection
// of its own (app/bus_link.h): the EXTERNAL authentication, method calls
// whose one argument, if any, is a dictionary of texts, and the headers of
// what comes back. Standard C++ only, and every byte read is checked: the
// other end may be anything that listens at the bus's address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovracalc::wire {

// Far more than any answer to a launch's calls, or a signal the bus sends it.
inline constexpr std::size_t maxMessageSize = 64 * 1024;

enum class MessageType : std::uint8_t {
    MethodCall = 1,
    MethodReturn = 2,
    Error = 3,
    Signal = 4,
};

// A method call's flags.
inline constexpr std::uint8_t noReplyExpected = 0x1;
inline constexpr std::uint8_t noAutoStart = 0x2;

using TextDictionary = std::vector<std::pair<std::string, std::string>>;

struct MethodCall
{
    std::string_view destination;
    std::string_view path;
    std::string_view interface;
    std::string_view member;
    std::uint8_t flags = 0;
    // The call's one argument, of type a{sv} with every value a text; none
    // when the call takes no argument.
    std::optional<TextDictionary> dictionary;
};

// The call as bytes, little-endian, numbered serial (never 0).
std::string encode(const MethodCall &call, std::uint32_t serial);

// What a client first says: a NUL byte, then AUTH EXTERNAL with the user id.
std::string authenticationRequest(unsigned userId);

// Whether a line of the server's (without its CR LF) accepts the
// authentication: OK and the server's 32 hex digits.
bool acceptsAuthentication(std::string_view line);

// The size of the message that starts buffer, once buffer holds all of it;
// 0 while more bytes are needed; nothing when the bytes there cannot start a
// message of at most maxMessageSize.
std::optional<std::size_t> completeMessageSize(std::string_view buffer);

struct Header
{
    MessageType type = MessageType::MethodCall;
    std::uint32_t replySerial = 0; // of a return or an error; 0 otherwise
    std::string errorName;         // of an error
    std::string sender;            // the unique name the bus gives the one who sent it
    std::string signature;         // of the body; empty for none
};

// The header of one whole message (as completeMessageSize measured it), in
// either byte order; nothing when it breaks the protocol.
std::optional<Header> decodeHeader(std::string_view message);

} // namespace tovracalc::wire
