#include "app/bus_wire.h"

#include <algorithm>

namespace tovracalc::wire {

namespace {

constexpr std::size_t fixedHeaderSize = 16;
constexpr char littleEndian = 'l';
constexpr char bigEndian = 'B';
constexpr std::uint8_t protocolVersion = 1;

// Header field codes.
enum : std::uint8_t {
    fieldPath = 1,
    fieldInterface = 2,
    fieldMember = 3,
    fieldErrorName = 4,
    fieldReplySerial = 5,
    fieldDestination = 6,
    fieldSender = 7,
    fieldSignature = 8,
};

constexpr std::size_t alignedTo(std::size_t offset, std::size_t alignment)
{
    return (offset + alignment - 1) / alignment * alignment;
}

// Writes little-endian, aligned from the start of what it writes.
class Writer
{
public:
    void align(std::size_t alignment)
    {
        m_bytes.resize(alignedTo(m_bytes.size(), alignment), '\0');
    }

    void byte(std::uint8_t value)
    {
        m_bytes.push_back(static_cast<char>(value));
    }

    void uint32(std::uint32_t value)
    {
        align(4);
        for (int shift = 0; shift < 32; shift += 8) {
            byte(static_cast<std::uint8_t>(value >> shift));
        }
    }

    void text(std::string_view value)
    {
        uint32(static_cast<std::uint32_t>(value.size()));
        m_bytes.append(value);
        m_bytes.push_back('\0');
    }

    void signature(std::string_view value)
    {
        byte(static_cast<std::uint8_t>(value.size()));
        m_bytes.append(value);
        m_bytes.push_back('\0');
    }

    // Writes an array's length once its elements, from start, are written.
    std::size_t beginArray(std::size_t elementAlignment)
    {
        uint32(0);
        const std::size_t lengthAt = m_bytes.size() - 4;
        align(elementAlignment);
        return lengthAt;
    }

    void endArray(std::size_t lengthAt, std::size_t elementAlignment)
    {
        const std::size_t start = alignedTo(lengthAt + 4, elementAlignment);
        const auto length = static_cast<std::uint32_t>(m_bytes.size() - start);
        for (std::size_t index = 0; index < 4; ++index) {
            m_bytes[lengthAt + index] = static_cast<char>(length >> (8 * index));
        }
    }

    void append(std::string_view bytes)
    {
        m_bytes.append(bytes);
    }

    std::size_t size() const
    {
        return m_bytes.size();
    }

    std::string take()
    {
        return std::move(m_bytes);
    }

private:
    std::string m_bytes;
};

void headerField(Writer &out, std::uint8_t code, char type, std::string_view value)
{
    out.align(8);
    out.byte(code);
    out.signature(std::string_view(&type, 1));
    if (type == 'g') {
        out.signature(value);
    } else {
        out.text(value);
    }
}

std::string encodeDictionary(const TextDictionary &dictionary)
{
    Writer body;
    const std::size_t lengthAt = body.beginArray(8);
    for (const auto &[key, value] : dictionary) {
        body.align(8);
        body.text(key);
        body.signature("s");
        body.text(value);
    }
    body.endArray(lengthAt, 8);
    return body.take();
}

// Reads in the message's byte order, never past its end: each read says
// whether the bytes were there.
class Reader
{
public:
    Reader(std::string_view bytes, bool bigEndianOrder) : m_bytes(bytes), m_bigEndian(bigEndianOrder)
    {}

    std::size_t offset() const
    {
        return m_offset;
    }

    bool align(std::size_t alignment)
    {
        m_offset = alignedTo(m_offset, alignment);
        return m_offset <= m_bytes.size();
    }

    bool byte(std::uint8_t &value)
    {
        if (m_offset >= m_bytes.size()) {
            return false;
        }
        value = static_cast<std::uint8_t>(m_bytes[m_offset++]);
        return true;
    }

    bool uint32(std::uint32_t &value)
    {
        if (!align(4) || m_bytes.size() - m_offset < 4) {
            return false;
        }
        value = 0;
        for (std::size_t index = 0; index < 4; ++index) {
            const auto part = static_cast<std::uint8_t>(m_bytes[m_offset + index]);
            const std::size_t shift = m_bigEndian ? 8 * (3 - index) : 8 * index;
            value |= static_cast<std::uint32_t>(part) << shift;
        }
        m_offset += 4;
        return true;
    }

    bool text(std::string &value)
    {
        std::uint32_t length = 0;
        return uint32(length) && terminated(length, value);
    }

    bool signature(std::string &value)
    {
        std::uint8_t length = 0;
        return byte(length) && terminated(length, value);
    }

private:
    // length bytes and then a NUL.
    bool terminated(std::size_t length, std::string &value)
    {
        if (m_bytes.size() - m_offset <= length || m_bytes[m_offset + length] != '\0') {
            return false;
        }
        value.assign(m_bytes.substr(m_offset, length));
        m_offset += length + 1;
        return true;
    }

    std::string_view m_bytes;
    std::size_t m_offset = 0;
    bool m_bigEndian;
};

// One header field: its code and a variant of one of the basic types the
// fields have. Keeps what a launch reads; a field of another type ends the
// header as broken, which no bus sends.
bool readHeaderField(Reader &in, Header &header)
{
    std::uint8_t code = 0;
    std::string type;
    if (!in.align(8) || !in.byte(code) || !in.signature(type) || type.size() != 1) {
        return false;
    }
    std::string text;
    std::uint32_t number = 0;
    switch (type[0]) {
    case 's':
    case 'o':
        if (!in.text(text)) {
            return false;
        }
        break;
    case 'g':
        if (!in.signature(text)) {
            return false;
        }
        break;
    case 'u':
        if (!in.uint32(number)) {
            return false;
        }
        break;
    default:
        return false;
    }
    if (code == fieldErrorName) {
        header.errorName = text;
        return type[0] == 's';
    }
    if (code == fieldReplySerial) {
        header.replySerial = number;
        return type[0] == 'u' && number != 0;
    }
    if (code == fieldSender) {
        header.sender = text;
        return type[0] == 's';
    }
    if (code == fieldSignature) {
        header.signature = text;
        return type[0] == 'g';
    }
    return true;
}

bool isMessageType(std::uint8_t type)
{
    return type >= static_cast<std::uint8_t>(MessageType::MethodCall) &&
           type <= static_cast<std::uint8_t>(MessageType::Signal);
}

} // namespace

std::string encode(const MethodCall &call, std::uint32_t serial)
{
    const std::string body = call.dictionary ? encodeDictionary(*call.dictionary) : std::string();
    Writer out;
    out.byte(static_cast<std::uint8_t>(littleEndian));
    out.byte(static_cast<std::uint8_t>(MessageType::MethodCall));
    out.byte(call.flags);
    out.byte(protocolVersion);
    out.uint32(static_cast<std::uint32_t>(body.size()));
    out.uint32(serial);
    const std::size_t fieldsAt = out.beginArray(8);
    headerField(out, fieldPath, 'o', call.path);
    headerField(out, fieldInterface, 's', call.interface);
    headerField(out, fieldMember, 's', call.member);
    headerField(out, fieldDestination, 's', call.destination);
    if (call.dictionary) {
        headerField(out, fieldSignature, 'g', "a{sv}");
    }
    out.endArray(fieldsAt, 8);
    out.align(8);
    out.append(body);
    return out.take();
}

std::string authenticationRequest(unsigned userId)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string request(1, '\0');
    request += "AUTH EXTERNAL ";
    for (const char digit : std::to_string(userId)) {
        const auto value = static_cast<unsigned char>(digit);
        request += hexDigits[value >> 4];
        request += hexDigits[value & 0xF];
    }
    request += "\r\n";
    return request;
}

bool acceptsAuthentication(std::string_view line)
{
    constexpr std::string_view ok = "OK ";
    constexpr std::size_t guidLength = 32;
    return line.size() == ok.size() + guidLength && line.substr(0, ok.size()) == ok &&
           std::all_of(line.begin() + static_cast<std::ptrdiff_t>(ok.size()), line.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

std::optional<std::size_t> completeMessageSize(std::string_view buffer)
{
    if (buffer.size() < fixedHeaderSize) {
        return 0;
    }
    if ((buffer[0] != littleEndian && buffer[0] != bigEndian) ||
        static_cast<std::uint8_t>(buffer[3]) != protocolVersion) {
        return std::nullopt;
    }
    Reader in(buffer.substr(0, fixedHeaderSize), buffer[0] == bigEndian);
    std::uint32_t leading = 0; // byte order, type, flags and version
    std::uint32_t bodyLength = 0;
    std::uint32_t serial = 0;
    std::uint32_t fieldsLength = 0;
    if (!in.uint32(leading) || !in.uint32(bodyLength) || !in.uint32(serial) || !in.uint32(fieldsLength) ||
        bodyLength > maxMessageSize || fieldsLength > maxMessageSize) {
        return std::nullopt;
    }
    const std::size_t size = alignedTo(fixedHeaderSize + fieldsLength, 8) + bodyLength;
    if (size > maxMessageSize) {
        return std::nullopt;
    }
    return buffer.size() >= size ? size : 0;
}

std::optional<Header> decodeHeader(std::string_view message)
{
    const std::optional<std::size_t> size = completeMessageSize(message);
    if (!size || *size == 0 || *size != message.size()) {
        return std::nullopt;
    }
    const auto type = static_cast<std::uint8_t>(message[1]);
    if (!isMessageType(type)) {
        return std::nullopt;
    }
    Header header;
    header.type = static_cast<MessageType>(type);
    Reader in(message, message[0] == bigEndian);
    std::uint32_t skipped = 0; // byte order to flags, body length, serial: measured already
    std::uint32_t fieldsLength = 0;
    if (!in.uint32(skipped) || !in.uint32(skipped) || !in.uint32(skipped) || !in.uint32(fieldsLength)) {
        return std::nullopt;
    }
    const std::size_t fieldsEnd = fixedHeaderSize + fieldsLength;
    while (in.offset() < fieldsEnd) {
        if (!readHeaderField(in, header) || in.offset() > fieldsEnd) {
            return std::nullopt;
        }
    }
    const bool answer = header.type == MessageType::MethodReturn || header.type == MessageType::Error;
    if (answer != (header.replySerial != 0) ||
        (header.type == MessageType::Error) == header.errorName.empty()) {
        return std::nullopt;
    }
    return header;
}

} // namespace tovracalc::wire
