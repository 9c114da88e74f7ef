// Any bytes as an amount: reading never crashes, refuses leading white space,
// and calculating with it always writes a well-formed result.
#include "fuzz/invariants.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

using namespace tovracalc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<double> value = ContentState::parseAmount(text);
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) {
        fuzz::require(!value, "leading white space was read");
    }

    ContentState unlocked;
    for (int press = 0; press < 5; ++press) {
        unlocked.pressAbout();
        unlocked.closeMakerNotice(false);
    }
    for (const Plug plug : allCases()) {
        ContentState state = unlocked;
        state.typeAmount(std::string(text));
        state.pickPlug(plug);
        state.calculate();
        fuzz::require(fuzz::isResultText(state.realAmount), "result text out of shape");
        fuzz::require(text.empty() == state.realAmount.empty(),
                      "result written for an empty amount or missing");
        if (value && std::isfinite(*value) && plug == Plug::fenno) {
            fuzz::require(state.realAmount == formatGrams(*value), "fenno changed the amount");
        }
    }
    return 0;
}
