// The program's own rounded decorations: the keyboard focus ring, a solid
// white ring that reads over both ends of the gradient and on the blue and
// red buttons, and the soft shadow under the Calculate button.
#pragma once

#include "ui/look.h"

#include <QPalette>
#include <QPushButton>
#include <QRectF>

class QPainter;

namespace tovracalc {

// Draws the ring just inside area.
void drawFocusRing(QPainter &painter, const QRectF &area, qreal radius = cornerRadius);

// A soft black shadow around a rounded rectangle, as a 2-pixel blur at
// opacity 0.33 leaves it: painted as two faint rings on what lies beneath,
// which costs far less than rendering the widget through a blur effect.
void drawSoftShadow(QPainter &painter, const QRectF &area, qreal radius = cornerRadius);

// A push button in the style's own look, its bezel and label drawn in the
// colours of bezel, with the program's focus ring on top. Windows that share
// one palette share the style's cached bezels too: the style keys them by the
// palette, and a palette set on each widget would be a new one every time.
class RingedButton : public QPushButton
{
    Q_OBJECT

public:
    RingedButton(const QString &text, const QPalette &bezel, QWidget *parent = nullptr);

    // The style's size, widened where the label would come closer than
    // buttonLabelMargin to a side.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPalette m_bezel;
};

} // namespace tovracalc
