// The program's keyboard focus indicator: a solid white rounded ring, which
// reads over both ends of the gradient and on the blue and red buttons.
#pragma once

#include <QPushButton>
#include <QRectF>

class QPainter;

namespace tovracalc {

inline constexpr qreal cornerRadius = 8.0;

// Draws the ring just inside area.
void drawFocusRing(QPainter &painter, const QRectF &area, qreal radius = cornerRadius);

// A push button in the style's own look, with the program's focus ring on top.
class RingedButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tovracalc
