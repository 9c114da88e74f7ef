#include "ui/calculate_button.h"

#include "ui/decorations.h"

#include <QPainter>

namespace tovracalc {

CalculateButton::CalculateButton(int padding, QWidget *parent) : QPushButton(parent)
{
    QFont labelFont = font();
    labelFont.setPixelSize(16);
    labelFont.setWeight(QFont::DemiBold);
    setFont(labelFont);
    setFixedSize(labelWidth + 2 * padding, QFontMetrics(labelFont).height() + 2 * padding);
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
        drawFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius - 1);
    }
}

} // namespace tovracalc
