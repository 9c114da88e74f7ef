#include "ui/calculate_button.h"

#include "ui/contrast.h"
#include "ui/decorations.h"
#include "ui/look.h"

#include <QPainter>

namespace tovracalc {

CalculateButton::CalculateButton(int padding, QWidget *parent) : QPushButton(parent)
{
    setFont(pixelFont(font(), 16, QFont::DemiBold));
    setFixedSize(controlWidth + 2 * padding, fontMetrics().height() + 2 * padding);
}

void CalculateButton::setAlert(bool alert)
{
    if (alert != m_alert) {
        m_alert = alert;
        update();
    }
}

void CalculateButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isHighContrast(palette())) {
        drawPlainButton(painter, QRectF(rect()), palette(), text(), {m_alert, isDown(), hasFocus()});
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor fill = m_alert ? Qt::red : Qt::blue;
    painter.setBrush(isDown() ? fill.darker(130) : fill);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (hasFocus()) {
        drawFocusRing(painter, QRectF(rect()));
    }
}

} // namespace tovracalc
