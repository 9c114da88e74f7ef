#include "ui/result_box.h"

#include "ui/decorations.h"
#include "ui/look.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>

namespace tovracalc {

ResultBox::ResultBox(QWidget *parent) : QLabel(parent)
{
    setFixedSize(controlWidth, 40);
    setFont(pixelFont(font(), 20, QFont::Medium));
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
    setText(result);
    setToolTip(result);
    setAccessibleDescription(result);
}

void ResultBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(nearWhite());
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    if (text().isEmpty()) {
        return; // nothing to write yet, so no reason to load the font at start-up
    }
    // A result too wide for the box (a huge amount) keeps its leading digits and
    // shows it was cut; the whole text is in the tooltip.
    painter.setPen(Qt::black);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width() - 8);
    painter.drawText(rect(), Qt::AlignCenter, shown);
}

void ResultBox::contextMenuEvent(QContextMenuEvent *event)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("resultMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    //: The result box's right-click menu: puts the result on the clipboard.
    QAction *copy = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), tr("Copy"));
    copy->setEnabled(!text().isEmpty());
    // The result cannot change while the menu is up: the menu holds the input.
    connect(copy, &QAction::triggered, this,
            [result = text()] { QGuiApplication::clipboard()->setText(result); });
    menu->popup(event->globalPos());
}

} // namespace tovracalc
