// The box that shows the last result, black on near-white, or in the
// palette's field colours under high contrast. It takes the keyboard focus
// after Calculate; Ctrl+C, or Copy in the menu a right-click, the Menu key or
// Shift+F10 opens, copies the whole result, also when the box shows it cut
// short, and screen readers confirm the copy.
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

    // Has screen readers say the result now, also when it is the one shown
    // before, and then followedBy, when given, in the same breath.
    void announceResult(const QString &followedBy = QString());

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openMenu(const QPoint &globalPosition, bool fromKeyboard);
    // Puts result on the clipboard and has screen readers confirm it, unless
    // the screen reader confirms a copy key by itself.
    void copyResult(const QString &result, bool byCopyKey);
};

} // namespace tovracalc
