#include "model/content_state.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <utility>

namespace tovracalc {

namespace {

constexpr std::string_view infinitySign = "\u221E";
constexpr int unlockAfterClicks = 5;

bool isLeadingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The process locale follows the user's (QApplication sets it), so strtod
// would read "1,5" in a German session; a C locale object of our own keeps the
// full stop as the only decimal mark.
locale_t cLocale()
{
    static const locale_t locale = [] {
        const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
        // "C" always exists, so newlocale can fail only for want of memory
        // (glibc does not even allocate for it). Reading with a null locale
        // would be undefined and any other locale could misread the amount,
        // so there is no fallback: the program stops.
        if (c == locale_t{}) {
            std::abort();
        }
        return c;
    }();
    return locale;
}

} // namespace

void ContentState::typeAmount(std::string text)
{
    amount = std::move(text);
}

void ContentState::pickPlug(Plug plug)
{
    const std::vector<Plug> offered = availablePlugs();
    if (plug == selectedPlug || std::find(offered.begin(), offered.end(), plug) == offered.end()) {
        return;
    }
    selectedPlug = plug;
    plugChanged();
}

void ContentState::calculate()
{
    if (!calculateWritesAResult()) {
        return;
    }
    if (selectedPlug == Plug::brusk) {
        realAmount = infinitySign;
        bruskActivated = true;
        return;
    }
    const double value = parseAmount(amount).value_or(0.0);
    realAmount = formatGrams(value * multiplier(selectedPlug));
    bruskActivated = false;
}

bool ContentState::calculateWritesAResult() const
{
    return !amount.empty();
}

void ContentState::pressAbout()
{
    // Saturate rather than overflow: the count only has to reach the unlock.
    if (aboutClicks < std::numeric_limits<std::int64_t>::max()) {
        ++aboutClicks;
    }
    showZandelMessage = true;
    if (aboutClicks >= unlockAfterClicks && !bruskUnlocked) {
        bruskUnlocked = true;
    }
}

void ContentState::closeMakerNotice(bool acknowledged)
{
    if (!showZandelMessage) {
        return;
    }
    showZandelMessage = false;
    if (acknowledged) {
        acknowledgeNotice();
    }
}

void ContentState::closeUnlockNotice()
{
    showUnlockMessage = false;
}

void ContentState::acknowledgeNotice()
{
    if (bruskUnlocked && !showUnlockMessage) {
        showUnlockMessage = true;
    }
}

void ContentState::plugChanged()
{
    bruskActivated = false;
}

std::vector<Plug> ContentState::availablePlugs() const
{
    std::vector<Plug> plugs;
    plugs.reserve(allCases().size());
    for (const Plug plug : allCases()) {
        if (plug != Plug::brusk || bruskUnlocked) {
            plugs.push_back(plug);
        }
    }
    return plugs;
}

std::optional<double> ContentState::parseAmount(std::string_view text)
{
    // The text counts only up to its first NUL, as a C string would.
    const std::string terminated(text.substr(0, text.find('\0')));
    if (terminated.empty() || isLeadingSpace(terminated.front())) {
        return std::nullopt;
    }
    char *end = nullptr;
    const double value = strtod_l(terminated.c_str(), &end, cLocale());
    if (end != terminated.c_str() + terminated.size()) {
        return std::nullopt;
    }
    return value;
}

std::string formatGrams(double value)
{
    // Fixed notation of the largest double needs 309 digits before the point.
    std::array<char, 330> digits{};
    const auto result =
        std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 2);
    std::string text(digits.data(), result.ptr);
    text += " g";
    return text;
}

} // namespace tovracalc
