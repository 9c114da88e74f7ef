#include "ui/calculate_button.h"

#include "ui/decorations.h"
#include "ui/look.h"

#include <QPainter>

namespace tovracalc {

CalculateButton::CalculateButton(int padding, QWidget *parent) : QPushButton(parent)
{
    setFont(pixelFont(font(), 16, QFont::DemiBold));
    setFixedSize(controlWidth + 2 * padding, fontMetrics().height() + 2 * padding);
}

void CalculateButton::setFill(const QColor &fill)
{
    if (fill != m_fill) {
        m_fill = fill;
        update();
    }
}

void CalculateButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? m_fill.darker(130) : m_fill);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        // One pixel further in than on the other controls: a rim of the fill
        // stays outside the ring, so it reads as on the button, not as the
        // button grown white at its edge.
        drawFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius - 1);
    }
}

} // namespace tovracalc
