// The Calculate button: a flat rounded label on a solid fill. Its soft shadow
// is drawn by the view beneath it (drawSoftShadow).
#pragma once

#include <QColor>
#include <QPushButton>

namespace tovracalc {

class CalculateButton : public QPushButton
{
    Q_OBJECT

public:
    // padding: the space around the label, as wide as the other controls, on every edge.
    explicit CalculateButton(int padding, QWidget *parent = nullptr);

    void setFill(const QColor &fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};

} // namespace tovracalc
