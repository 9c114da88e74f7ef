#include "app/window_controls.h"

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
    const qreal fill = isDown() ? 0.75 : underMouse() ? 0.6 : 0.35;
    painter.setPen(hasFocus() ? QPen(Qt::white, 2.0) : Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1.0F, 1.0F, 1.0F, static_cast<float>(fill)));
    painter.drawEllipse(circle);

    painter.setPen(QPen(controlGlyph(), 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = circle.center();
    const qreal r = circle.width() / 4.5;
    if (m_glyph == Glyph::close) {
        painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        painter.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
    } else {
        painter.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
    }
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
