#include "ui/notice.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace tovracalc {

Notice::Notice(const QString &title, const QString &message, const QString &okText, QWidget *parent)
    : QMessageBox(parent)
{
    setText(title);
    setInformativeText(message);
    m_okButton = addButton(okText, QMessageBox::AcceptRole);
    setDefaultButton(m_okButton);
    setAccessibleName(title);
    // Nothing to minimise or maximise: the notice belongs to its window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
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
    fitTextsInOneLine();
    QMessageBox::showEvent(event);
    if (const QWidget *owner = parentWidget()) {
        QRect box = geometry();
        box.moveCenter(owner->window()->geometry().center());
        setGeometry(box);
    }
}

// QMessageBox wraps the message at its longest word, which folds a short
// sentence into a cramped column, and leaves 50 pixels beside the title,
// which a window manager's icon and buttons overfill ("Tov…Calc"). The
// message, a short sentence, keeps its one line here, and the box keeps room
// for its title: the title's width in bold plus six lines' height for the
// icon, the buttons and their padding.
void Notice::fitTextsInOneLine()
{
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->text() == informativeText()) {
            label->setWordWrap(false);
        }
    }
    QFont titleFont = font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    setMinimumWidth(std::max(minimumWidth(), title.horizontalAdvance(windowTitle()) + 6 * title.height()));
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
