#include "ui/app_gradient.h"

#include "ui/color_hex.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace tovracalc {

namespace {

// Fewer than Qt's raster engine shares out among its threads.
constexpr qreal deviceRowsPerBand = 64;

} // namespace

QLinearGradient makeAppGradient()
{
    QLinearGradient gradient(0.0, 0.0, 1.0, 1.0);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0.0, colorFromHex(QStringLiteral("#16DE3B")));
    gradient.setColorAt(1.0, colorFromHex(QStringLiteral("#0AE7EE")));
    return gradient;
}

void fillOnThisThread(QPainter &painter, const QRect &area, const QLinearGradient &gradient)
{
    // What QPainter makes of an object-mode gradient: the same gradient in
    // logical coordinates, stretched over the area it fills. Each band then
    // shows its part of the whole.
    QLinearGradient logical = gradient;
    logical.setCoordinateMode(QGradient::LogicalMode);
    QBrush brush(logical);
    brush.setTransform(QTransform(area.width(), 0, 0, area.height(), area.x(), area.y()));
    const qreal scale = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1.0;
    const int rows = std::max(1, static_cast<int>(deviceRowsPerBand / scale));
    for (int top = area.top(); top <= area.bottom(); top += rows) {
        painter.fillRect(QRect(area.left(), top, area.width(), std::min(rows, area.bottom() + 1 - top)),
                         brush);
    }
}

} // namespace tovracalc
