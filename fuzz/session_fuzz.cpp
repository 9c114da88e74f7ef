// Reads the input as a session of user steps on one calculator and checks
// after every step what must always hold of its state.
#include "fuzz/invariants.h"

#include <algorithm>
#include <cstdint>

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
        state.amount.assign(reinterpret_cast<const char *>(input.data), length);
        input.data += length;
        input.size -= length;
        break;
    }
    case Step::pickPlug: {
        const std::vector<Plug> plugs = state.availablePlugs();
        const Plug picked = plugs[input.take() % plugs.size()];
        if (picked != state.selectedPlug) {
            state.selectedPlug = picked;
            state.plugChanged();
        }
        break;
    }
    case Step::calculate:
        state.calculate();
        break;
    case Step::pressAbout:
        state.pressAbout();
        break;
    case Step::acknowledge:
        if (state.showZandelMessage) {
            state.showZandelMessage = false;
            state.acknowledgeNotice();
        }
        break;
    case Step::dismissMaker:
        state.showZandelMessage = false;
        break;
    case Step::dismissUnlock:
        state.showUnlockMessage = false;
        break;
    case Step::count:
        break;
    }
}

// The view's own writes (typing, picking, dismissing) are the only ones allowed
// to touch the amount, the supplier or to clear a notice flag.
void checkActionStep(Step step, const ContentState &before, const ContentState &after)
{
    const bool viewWrite = step == Step::typeText || step == Step::pickPlug || step == Step::acknowledge ||
                           step == Step::dismissMaker || step == Step::dismissUnlock;
    if (!viewWrite) {
        fuzz::require(after.amount == before.amount, "an action wrote the amount");
        fuzz::require(after.selectedPlug == before.selectedPlug, "an action wrote the supplier");
        fuzz::require(after.showZandelMessage || !before.showZandelMessage,
                      "an action cleared the maker flag");
        fuzz::require(after.showUnlockMessage || !before.showUnlockMessage,
                      "an action cleared the unlock flag");
    }
}

void checkInvariants(const ContentState &before, const ContentState &after)
{
    fuzz::require(after.aboutClicks >= before.aboutClicks, "the About count went down");
    fuzz::require(after.bruskUnlocked || !before.bruskUnlocked, "brusk was locked again");
    fuzz::require(after.bruskUnlocked == (after.aboutClicks >= 5), "unlock does not follow the count");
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
        checkActionStep(step, before, state);
        checkInvariants(before, state);
    }
    return 0;
}
