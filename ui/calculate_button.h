// The Calculate button: a flat rounded label on a solid fill, blue or, while
// it warns, red. Its soft shadow is drawn by the view beneath it
// (drawSoftShadow). In the high-contrast look it is a plain button in the
// palette's colours, reversed while it warns.
#pragma once

#include <QPushButton>

namespace tovracalc {

class CalculateButton : public QPushButton
{
    Q_OBJECT

public:
    // padding: the space around the label, as wide as the other controls, on every edge.
    explicit CalculateButton(int padding, QWidget *parent = nullptr);

    void setAlert(bool alert);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_alert = false;
};

} // namespace tovracalc
