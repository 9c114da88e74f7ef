// The box that shows the last result, black on near-white.
#pragma once

#include <QLabel>

namespace tovracalc {

class ResultBox : public QLabel
{
public:
    explicit ResultBox(QWidget *parent = nullptr);

    // Shows text and hands it to assistive technology.
    void setResult(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tovracalc
