#include "ui/notice.h"

#include <QKeyEvent>
#include <QPushButton>

namespace tovracalc {

Notice::Notice(const QString &title, const QString &message, const QString &okText, QWidget *parent)
    : QMessageBox(parent)
{
    setText(title);
    setInformativeText(message);
    m_okButton = addButton(okText, QMessageBox::AcceptRole);
    setDefaultButton(m_okButton);
    setAccessibleName(title);
}

bool Notice::acknowledged() const
{
    return clickedButton() == m_okButton;
}

// QMessageBox turns Escape and the window's close into a click on its only
// button; here they reject instead, so they do not count as "OK".
void Notice::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        reject();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

// QDialog centres a box by guessing the window manager's frame from the other
// windows; beside a frameless window it guesses 10 by 40 pixels, and the box
// lands that far off the middle. The box is centred on its window instead,
// where the window manager leaves placing it to the program.
void Notice::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event);
    if (const QWidget *owner = parentWidget()) {
        QRect box = geometry();
        box.moveCenter(owner->window()->geometry().center());
        setGeometry(box);
    }
}

// QMessageBox::closeEvent is skipped on purpose: it records the close as a
// click on the escape button, which for a box with one button is "OK". Qt 6.4
// does so only after the box has finished, so the view would not yet see it,
// but nothing promises that order. QDialog's own handling rejects the notice
// and leaves no button clicked, so a closed notice never counts as "OK".
void Notice::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
}

} // namespace tovracalc
