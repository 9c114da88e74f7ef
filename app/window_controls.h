// Close and minimise buttons for the window, which has no title bar of its own.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

namespace tovracalc {

// A small round button drawn over the gradient, marked with a glyph; in the
// high-contrast look, in the palette's button colours.
class WindowControlButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Glyph { close, minimize };

    explicit WindowControlButton(Glyph glyph, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintFocusRing(QPainter &painter, const QRectF &circle) const;
    QColor paintPlainCircle(QPainter &painter, const QRectF &circle) const;

    Glyph m_glyph;
};

class WindowControls : public QWidget
{
    Q_OBJECT

public:
    // Acts on the window that holds these controls.
    explicit WindowControls(QWidget *parent);
};

} // namespace tovracalc
