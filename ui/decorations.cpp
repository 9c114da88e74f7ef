#include "ui/decorations.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace tovracalc {

void drawFocusRing(QPainter &painter, const QRectF &area, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    painter.restore();
}

void drawSoftShadow(QPainter &painter, const QRectF &area, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The outer ring shows 0.04 of black, the inner one 0.04 + 0.12.
    painter.setBrush(QColor::fromRgbF(0.0F, 0.0F, 0.0F, 0.04F));
    painter.drawRoundedRect(area.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    painter.setBrush(QColor::fromRgbF(0.0F, 0.0F, 0.0F, 0.12F));
    painter.drawRoundedRect(area.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    painter.restore();
}

RingedButton::RingedButton(const QString &text, const QPalette &bezel, QWidget *parent)
    : QPushButton(text, parent), m_bezel(bezel)
{}

QSize RingedButton::sizeHint() const
{
    QSize size = QPushButton::sizeHint();
    size.setWidth(std::max(size.width(), fontMetrics().horizontalAdvance(text()) + 2 * buttonLabelMargin));
    return size;
}

void RingedButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.palette = m_bezel;
    painter.drawControl(QStyle::CE_PushButton, option);
    if (hasFocus()) {
        drawFocusRing(painter, QRectF(rect()), styledButtonRingRadius);
    }
}

} // namespace tovracalc
