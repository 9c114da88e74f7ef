#include "ui/decorations.h"

#include "ui/contrast.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace tovracalc {

namespace {

// A rounded line of width just inside area, its outer edge on area's.
void strokeInside(QPainter &painter, const QRectF &area, qreal radius, const QColor &color, qreal width)
{
    const qreal half = width / 2;
    painter.setPen(QPen(color, width));
    painter.drawRoundedRect(area.adjusted(half, half, -half, -half), std::max(radius - half, 0.0),
                            std::max(radius - half, 0.0));
}

} // namespace

void drawFocusRing(QPainter &painter, const QRectF &area, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    strokeInside(painter, area, radius, focusOutline(), focusLineWidth);
    const qreal in = focusLineWidth;
    strokeInside(painter, area.adjusted(in, in, -in, -in), std::max(radius - in, 1.0), Qt::white,
                 focusLineWidth);
    painter.restore();
}

void drawPlainFocusRing(QPainter &painter, const QRectF &area, qreal radius, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    strokeInside(painter, area, radius, color, focusLineWidth);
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

void drawPlainBox(QPainter &painter, const QRectF &area, qreal radius, const QColor &fill, const QColor &line)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(area, radius, radius);
    painter.setBrush(Qt::NoBrush);
    strokeInside(painter, area, radius, line, 1.0);
    painter.restore();
}

void drawPlainButton(QPainter &painter, const QRectF &area, const QPalette &palette, const QString &label,
                     PlainButtonState state)
{
    const QColor fill = palette.color(state.alert ? QPalette::ButtonText : QPalette::Button);
    const QColor ink = palette.color(state.alert ? QPalette::Button : QPalette::ButtonText);
    drawPlainBox(painter, area, cornerRadius, fill, ink);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (state.down) {
        strokeInside(painter, area, cornerRadius, ink, 3.0);
    }
    if (state.focused) {
        // Inside the edge with a gap of the fill, so it reads as a second line.
        const qreal in = 3.0;
        strokeInside(painter, area.adjusted(in, in, -in, -in), cornerRadius - in, ink, focusLineWidth);
    }
    painter.setPen(ink);
    painter.drawText(area, Qt::AlignCenter, label);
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
    if (isHighContrast(palette())) {
        drawPlainButton(painter, QRectF(rect()), palette(), text(), {false, isDown(), hasFocus()});
        return;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    option.palette = m_bezel;
    painter.drawControl(QStyle::CE_PushButton, option);
    if (hasFocus()) {
        drawFocusRing(painter, QRectF(rect()), styledButtonRingRadius);
    }
}

} // namespace tovracalc
