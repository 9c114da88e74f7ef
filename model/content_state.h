// The calculator's whole state while its window is open, and the operations
// that change it. The view shows these fields and calls the operations, which
// are their only writers, so two states compare equal exactly when the window
// would look and behave the same.
#pragma once

#include "model/plug.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovracalc {

struct ContentState
{
    std::string amount; // UTF-8, as typed
    Plug selectedPlug = Plug::orbo;
    std::string realAmount; // UTF-8: empty, "∞" or "%.2f g"
    std::int64_t aboutClicks = 0;
    bool showZandelMessage = false;
    bool showUnlockMessage = false;
    bool bruskUnlocked = false;
    bool bruskActivated = false;

    bool operator==(const ContentState &) const = default;

    // The amount field's whole text after an edit.
    void typeAmount(std::string text);
    // The picker's choice. A supplier it does not offer is ignored; a change
    // of supplier runs plugChanged.
    void pickPlug(Plug plug);
    // Writes the result for the amount and supplier; an empty amount writes
    // nothing and changes nothing.
    void calculate();
    // Whether calculate() would write a result now, the same one again
    // included: so for any amount typed, whatever it reads as.
    bool calculateWritesAResult() const;
    void pressAbout();
    // The maker notice closing, with its "OK" (acknowledged) or otherwise;
    // only "OK" runs acknowledgeNotice. Closing a notice that is not open
    // changes nothing.
    void closeMakerNotice(bool acknowledged);
    void closeUnlockNotice();
    void acknowledgeNotice();
    void plugChanged();

    std::vector<Plug> availablePlugs() const;

    // strtod in the C locale over the whole text (up to a NUL), refusing
    // leading white space; none when the text is not wholly a number.
    static std::optional<double> parseAmount(std::string_view text);
};

// The product as "%.2f g" in the C locale, whatever locale the process uses.
std::string formatGrams(double value);

} // namespace tovracalc
