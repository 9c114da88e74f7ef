// The program's own rounded decorations: the keyboard focus ring, the soft
// shadow under the Calculate button, and the plain boxes and buttons of the
// high-contrast look.
#pragma once

#include "ui/look.h"

#include <QPalette>
#include <QPushButton>
#include <QRectF>

class QPainter;

namespace tovracalc {

// The designed look's focus ring, just inside area: a dark line at its edge,
// which stands out from both ends of the gradient, and a white one inside
// it, which stands out on the blue and red buttons and the About bezel.
void drawFocusRing(QPainter &painter, const QRectF &area, qreal radius = cornerRadius);

// The high-contrast look's focus ring: one line of color just inside area.
void drawPlainFocusRing(QPainter &painter, const QRectF &area, qreal radius, const QColor &color);

// A soft black shadow around a rounded rectangle, as a 2-pixel blur at
// opacity 0.33 leaves it: painted as two faint rings on what lies beneath,
// which costs far less than rendering the widget through a blur effect.
void drawSoftShadow(QPainter &painter, const QRectF &area, qreal radius = cornerRadius);

// A rounded box of one colour with a one-pixel line of another at its edge,
// as the high-contrast look draws fields and buttons.
void drawPlainBox(QPainter &painter, const QRectF &area, qreal radius, const QColor &fill,
                  const QColor &line);

// How a high-contrast button shows what it is doing.
struct PlainButtonState
{
    bool alert = false; // drawn reversed, so it differs without colour
    bool down = false;  // a wider line while pressed
    bool focused = false;
};

// A button of the high-contrast look in the palette's button colours, its
// label in the painter's font.
void drawPlainButton(QPainter &painter, const QRectF &area, const QPalette &palette, const QString &label,
                     PlainButtonState state);

// A push button in the style's own look, its bezel and label drawn in the
// colours of bezel, with the program's focus ring on top; in the
// high-contrast look, a plain button in the palette's colours. Windows that
// share one palette share the style's cached bezels too: the style keys them
// by the palette, and a palette set on each widget would be a new one every
// time.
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
