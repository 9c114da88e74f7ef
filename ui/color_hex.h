// Colours from short hexadecimal texts such as "#16DE3B".
#pragma once

#include <QColor>
#include <QString>

namespace tovracalc {

// Reads 3 (RGB), 6 (RRGGBB) or 8 (AARRGGBB) characters once letters, marks and
// numbers are trimmed from both ends; any other length gives the nearly
// transparent fallback (a, r, g, b = 1, 1, 1, 0). Never fails.
QColor colorFromHex(const QString &text);

} // namespace tovracalc
