#include "ui/section.h"

#include "ui/contrast.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tovracalc {

Section::Section(QLabel *caption, QWidget *control, int spacing, std::optional<SectionBox> box,
                 QWidget *parent)
    : QWidget(parent), m_control(control), m_box(std::move(box))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(caption, 0, Qt::AlignLeft);
    auto *padded = new QVBoxLayout;
    const int padding = m_box ? m_box->padding : 0;
    padded->setContentsMargins(padding, padding, padding, padding);
    padded->addWidget(control, 0, Qt::AlignLeft);
    layout->addLayout(padded);
    caption->setBuddy(control);
    control->installEventFilter(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QRect Section::boxRect() const
{
    const int padding = m_box ? m_box->padding : 0;
    return m_control->geometry().adjusted(-padding, -padding, padding, padding);
}

bool Section::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void Section::paintEvent(QPaintEvent *)
{
    if (!m_box) {
        return;
    }
    QPainter painter(this);
    const QRectF box(boxRect());
    if (isHighContrast(palette())) {
        paintPlainBox(painter, box);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_box->fill);
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    if (m_box->outline) {
        // A 1-pixel line half a pixel inside the edge, so it is crisp and stays in the box.
        painter.setPen(QPen(*m_box->outline, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    }
    if (m_control->hasFocus()) {
        drawFocusRing(painter, box);
    }
}

// A box with an outline is a field's: it is drawn in the palette's field
// colours, its focus ring inside the outline with a gap. Around a control
// that draws its own frame (the picker) no box is drawn, and the ring goes
// on the window where the box would be.
void Section::paintPlainBox(QPainter &painter, const QRectF &box) const
{
    if (m_box->outline) {
        drawPlainBox(painter, box, cornerRadius, palette().color(QPalette::Base),
                     palette().color(QPalette::Text));
    }
    if (!m_control->hasFocus()) {
        return;
    }
    if (m_box->outline) {
        const qreal in = 3.0;
        drawPlainFocusRing(painter, box.adjusted(in, in, -in, -in), cornerRadius - in,
                           palette().color(QPalette::Text));
    } else {
        drawPlainFocusRing(painter, box, cornerRadius, palette().color(QPalette::WindowText));
    }
}

} // namespace tovracalc
