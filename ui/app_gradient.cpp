#include "ui/app_gradient.h"

#include "ui/color_hex.h"

namespace tovracalc {

QLinearGradient makeAppGradient()
{
    QLinearGradient gradient(0.0, 0.0, 1.0, 1.0);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0.0, colorFromHex(QStringLiteral("#16DE3B")));
    gradient.setColorAt(1.0, colorFromHex(QStringLiteral("#0AE7EE")));
    return gradient;
}

} // namespace tovracalc
