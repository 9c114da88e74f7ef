// The window's background: green at the top-left corner to cyan at the bottom-right.
#pragma once

#include <QLinearGradient>

namespace tovracalc {

// In object coordinates, so it spans whatever rectangle it fills.
QLinearGradient makeAppGradient();

} // namespace tovracalc
