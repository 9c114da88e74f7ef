// Any bytes as what a server at the bus's address sends a launch: measuring
// and decoding never crash nor read past the bytes, a message is decoded
// only at the size measured, and a decoded answer says what it answers: a
// return or an error has the serial of a call, an error has its name.
#include "app/bus_wire.h"
#include "fuzz/invariants.h"

#include <cstdint>
#include <string_view>

using namespace tovracalc::wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::optional<std::size_t> measured = completeMessageSize(bytes);
    if (measured && *measured > 0) {
        tovracalc::fuzz::require(*measured <= size && *measured <= maxMessageSize, "measured past the bytes");
    }
    const std::optional<Header> header = decodeHeader(bytes);
    if (header) {
        tovracalc::fuzz::require(measured == size, "decoded at a size other than measured");
        const bool answer = header->type == MessageType::MethodReturn || header->type == MessageType::Error;
        tovracalc::fuzz::require(answer == (header->replySerial != 0), "an answer without a serial");
        tovracalc::fuzz::require((header->type == MessageType::Error) == !header->errorName.empty(),
                                 "an error without a name");
    }
    if (acceptsAuthentication(bytes)) {
        tovracalc::fuzz::require(bytes.substr(0, 3) == "OK " && size == 35,
                                 "accepted what is not OK and a guid");
    }
    return 0;
}
