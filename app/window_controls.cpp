#include "app/window_controls.h"

#include "ui/contrast.h"
#include "ui/look.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tovracalc {

namespace {

constexpr int buttonSize = 16;

} // namespace

WindowControlButton::WindowControlButton(Glyph glyph, QWidget *parent)
    : QAbstractButton(parent), m_glyph(glyph)
{
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

QSize WindowControlButton::sizeHint() const
{
    return {buttonSize, buttonSize};
}

void WindowControlButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor glyph = controlGlyph();
    if (isHighContrast(palette())) {
        glyph = paintPlainCircle(painter, circle);
    } else {
        const qreal fill = isDown() ? 0.75 : underMouse() ? 0.6 : 0.35;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1.0F, 1.0F, 1.0F, static_cast<float>(fill)));
        painter.drawEllipse(circle);
        if (hasFocus()) {
            paintFocusRing(painter, circle);
        }
    }
    painter.setPen(QPen(glyph, 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = circle.center();
    const qreal r = circle.width() / 4.5;
    if (m_glyph == Glyph::close) {
        painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        painter.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
    } else {
        painter.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
    }
}

// A dark line on the circle's edge, reaching a pixel out over the gradient:
// two and a half pixels wide, as the antialiased curve of so small a circle
// leaves about two of them standing out.
void WindowControlButton::paintFocusRing(QPainter &painter, const QRectF &circle) const
{
    const qreal width = focusLineWidth + 0.5;
    const qreal in = width / 2 - 1.0;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(focusOutline(), width));
    painter.drawEllipse(circle.adjusted(in, in, -in, -in));
}

// The high-contrast circle: the palette's button colours with a line round
// it, reversed while focused or pressed and the line doubled under the
// pointer. Gives the glyph's colour.
QColor WindowControlButton::paintPlainCircle(QPainter &painter, const QRectF &circle) const
{
    const bool reversed = hasFocus() || isDown();
    const QColor fill = palette().color(reversed ? QPalette::ButtonText : QPalette::Button);
    const QColor ink = palette().color(reversed ? QPalette::Button : QPalette::ButtonText);
    const qreal line = underMouse() ? 2.0 : 1.0;
    painter.setBrush(fill);
    painter.setPen(QPen(ink, line));
    painter.drawEllipse(circle.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    return ink;
}

WindowControls::WindowControls(QWidget *window) : QWidget(window)
{
    auto *close = new WindowControlButton(WindowControlButton::Glyph::close, this);
    close->setObjectName(QStringLiteral("closeButton"));
    //: The name and tooltip of the window's own close control: closes this
    //: calculator window.
    const QString closeName = tr("Close");
    close->setAccessibleName(closeName);
    close->setToolTip(closeName);
    connect(close, &QAbstractButton::clicked, window, &QWidget::close);

    auto *minimize = new WindowControlButton(WindowControlButton::Glyph::minimize, this);
    minimize->setObjectName(QStringLiteral("minimizeButton"));
    //: The name and tooltip of the window's own minimise control.
    const QString minimizeName = tr("Minimize");
    minimize->setAccessibleName(minimizeName);
    minimize->setToolTip(minimizeName);
    connect(minimize, &QAbstractButton::clicked, window, &QWidget::showMinimized);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(close);
    layout->addWidget(minimize);
    adjustSize();
}

} // namespace tovracalc
