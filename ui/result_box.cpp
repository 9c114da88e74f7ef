#include "ui/result_box.h"

#include "ui/contrast.h"
#include "ui/decorations.h"
#include "ui/look.h"
#include "ui/screen_reader.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QVersionNumber>

namespace tovracalc {

namespace {

// Orca 48 confirms a copy made with the copy key itself, whatever has the
// focus ("Copied selection to clipboard"). Orca 43 does only when the focused
// object's selected text or name is what the clipboard now holds, and the
// box has no selection and is named by its caption. Neither confirms a copy
// from a menu. Orca 48 comes with Qt 6.8 (Debian 13), Orca 43 with Qt 6.4
// (Debian 12): the Qt that runs tells them apart, as the Debian 12 package
// also runs on Debian 13.
bool screenReaderConfirmsCopyKey()
{
    return QLibraryInfo::version() >= QVersionNumber(6, 8);
}

// Qt's styles never let a menu's highlight rest on a disabled entry, so the
// menu opened before any result, whose one entry is a disabled Copy, had
// nothing focused, and screen readers said nothing of it: not as it opened,
// nor on a key. Here the keyboard can rest on a disabled entry, which screen
// readers then read, as unavailable.
class DisabledEntriesTakeTheHighlight : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

ResultBox::ResultBox(QWidget *parent) : QLabel(parent)
{
    setFixedSize(controlWidth, 40);
    setFont(pixelFont(font(), 20, QFont::Medium));
    setFocusPolicy(Qt::StrongFocus);
}

// The box is fixed; answering without measuring the (empty) text keeps the
// font unloaded until there is a result to show.
QSize ResultBox::sizeHint() const
{
    return size();
}

QSize ResultBox::minimumSizeHint() const
{
    return size();
}

void ResultBox::setResult(const QString &result)
{
    if (result == text()) {
        return;
    }
    const QString before = text();
    setText(result);
    setToolTip(result);
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent changed(this, 0, before, result);
        QAccessible::updateAccessibility(&changed);
    }
}

void ResultBox::announceResult(const QString &followedBy)
{
    if (text().isEmpty()) {
        return;
    }
    announce(this, followedBy.isEmpty() ? text() : text() + QStringLiteral(". ") + followedBy);
}

void ResultBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool plain = isHighContrast(palette());
    if (plain) {
        drawPlainBox(painter, QRectF(rect()), cornerRadius, palette().color(QPalette::Base),
                     palette().color(QPalette::Text));
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(nearWhite());
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }
    if (text().isEmpty()) {
        return; // nothing to write yet, so no reason to load the font at start-up
    }
    // A result too wide for the box (a huge amount) keeps its leading digits and
    // shows it was cut; the whole text is in the tooltip.
    painter.setPen(plain ? palette().color(QPalette::Text) : QColor(Qt::black));
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width() - 8);
    painter.drawText(rect(), Qt::AlignCenter, shown);
}

void ResultBox::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    tellFocusBackFromPopup(this, *event);
}

void ResultBox::contextMenuEvent(QContextMenuEvent *event)
{
    openMenu(event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
}

void ResultBox::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copyResult(text(), true);
    } else if (event->key() == Qt::Key_Menu ||
               (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        openMenu(mapToGlobal(rect().center()), true);
    } else {
        QLabel::keyPressEvent(event);
    }
}

void ResultBox::copyResult(const QString &result, bool byCopyKey)
{
    if (result.isEmpty()) {
        return;
    }
    QGuiApplication::clipboard()->setText(result);
    if (!byCopyKey || !screenReaderConfirmsCopyKey()) {
        //: What a screen reader says once Copy or Ctrl+C has put the result
        //: on the clipboard.
        announce(this, tr("Copied to clipboard"));
    }
}

void ResultBox::openMenu(const QPoint &globalPosition, bool fromKeyboard)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("resultMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Drawn by the application's style; only the highlight's rule differs.
    auto *style = new DisabledEntriesTakeTheHighlight;
    style->setParent(menu);
    menu->setStyle(style);
    //: The result box's right-click menu: puts the result on the clipboard.
    QAction *copy = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), tr("Copy"));
    copy->setEnabled(!text().isEmpty());
    // The box's own copy key, shown beside Copy and told to screen readers as
    // its shortcut. A context menu's actions take no keys of their own, so
    // the key does nothing while the menu is open.
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutVisibleInContextMenu(true);
    // The result cannot change while the menu is up: the menu holds the input.
    connect(copy, &QAction::triggered, this, [this, result = text()] { copyResult(result, false); });
    menu->popup(globalPosition);
    // Opened from the keyboard, Copy is highlighted at once, so Enter takes it
    // and a screen reader names it, and says so when it is unavailable.
    if (fromKeyboard) {
        menu->setActiveAction(copy);
    }
}

} // namespace tovracalc
