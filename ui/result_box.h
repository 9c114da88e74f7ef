// The box that shows the last result, black on near-white, or in the
// palette's field colours under high contrast. It takes the keyboard focus
// after Calculate; Ctrl+C, a right-click, the Menu key and Shift+F10 copy the
// whole result, also when the box shows it cut short.
// Screen readers see it as read-only text named by its caption.
#pragma once

#include <QLabel>

namespace tovracalc {

class ResultBox : public QLabel
{
    Q_OBJECT

public:
    explicit ResultBox(QWidget *parent = nullptr);

    void setResult(const QString &text);

    // Has screen readers say the result now, also when it is the one shown before.
    void announceResult();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openMenu(const QPoint &globalPosition, bool fromKeyboard);
    void copyResult() const;
};

} // namespace tovracalc
