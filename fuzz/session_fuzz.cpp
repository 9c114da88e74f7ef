// Reads the input as a session of user steps on one calculator and checks
// after every step what must always hold of its state.
#include "fuzz/invariants.h"

#include <algorithm>
#include <cstdint>
#include <string>

using namespace tovracalc;

namespace {

enum class Step : std::uint8_t {
    typeText,
    pickPlug,
    calculate,
    pressAbout,
    acknowledge, // "OK" on the maker notice
    dismissMaker,
    dismissUnlock,
    count,
};

struct Input
{
    const std::uint8_t *data;
    std::size_t size;

    std::uint8_t take()
    {
        if (size == 0) {
            return 0;
        }
        --size;
        return *data++;
    }
};

void apply(Step step, Input &input, ContentState &state)
{
    switch (step) {
    case Step::typeText: {
        const std::size_t length = std::min<std::size_t>(input.take(), input.size);
        state.typeAmount(std::string(reinterpret_cast<const char *>(input.data), length));
        input.data += length;
        input.size -= length;
        break;
    }
    case Step::pickPlug:
        // Any supplier, offered or not: picking one that is hidden must change nothing.
        state.pickPlug(allCases()[input.take() % allCases().size()]);
        break;
    case Step::calculate:
        state.calculate();
        break;
    case Step::pressAbout:
        state.pressAbout();
        break;
    case Step::acknowledge:
        state.closeMakerNotice(true);
        break;
    case Step::dismissMaker:
        state.closeMakerNotice(false);
        break;
    case Step::dismissUnlock:
        state.closeUnlockNotice();
        break;
    case Step::count:
        break;
    }
}

void checkInvariants(const ContentState &before, const ContentState &after)
{
    fuzz::require(after.aboutClicks >= before.aboutClicks, "the About count went down");
    fuzz::require(after.bruskUnlocked || !before.bruskUnlocked, "brusk was locked again");
    fuzz::require(after.bruskUnlocked == (after.aboutClicks >= 5), "unlock does not follow the count");
    fuzz::require(!after.showUnlockMessage || after.bruskUnlocked, "the unlock notice before the unlock");
    fuzz::require(!after.bruskActivated ||
                      (after.selectedPlug == Plug::brusk && after.realAmount == "\u221E"),
                  "the red button without brusk's infinity");
    const std::vector<Plug> plugs = after.availablePlugs();
    fuzz::require(std::find(plugs.begin(), plugs.end(), after.selectedPlug) != plugs.end(),
                  "the supplier is not offered");
    fuzz::require(fuzz::isResultText(after.realAmount), "result text out of shape");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input input{data, size};
    ContentState state;
    while (input.size > 0) {
        const auto step = static_cast<Step>(input.take() % static_cast<std::uint8_t>(Step::count));
        const ContentState before = state;
        apply(step, input, state);
        checkInvariants(before, state);
    }
    return 0;
}
