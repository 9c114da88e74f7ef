// The window's background: green at the top-left corner to cyan at the bottom-right.
#pragma once

#include <QLinearGradient>

class QPainter;
class QRect;

namespace tovracalc {

// In object coordinates, so it spans whatever rectangle it fills.
QLinearGradient makeAppGradient();

// Fills area with gradient (in object coordinates) as QPainter::fillRect
// does, pixel for pixel, on the calling thread: Qt's raster engine hands a
// fill of a hundred rows or more to its thread pool in pieces, and waking
// and keeping those threads (five to eight for a window) costs more than the
// fill itself. So the area is filled in bands of fewer device rows.
void fillOnThisThread(QPainter &painter, const QRect &area, const QLinearGradient &gradient);

} // namespace tovracalc
