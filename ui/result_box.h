// The box that shows the last result, black on near-white. A right-click
// offers to copy the whole result, also when the box shows it cut short.
#pragma once

#include <QLabel>

namespace tovracalc {

class ResultBox : public QLabel
{
    Q_OBJECT

public:
    explicit ResultBox(QWidget *parent = nullptr);

    // Shows text and hands it to assistive technology.
    void setResult(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace tovracalc
