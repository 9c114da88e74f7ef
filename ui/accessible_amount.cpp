#include "ui/accessible_amount.h"

#include "ui/amount_field.h"
#include "ui/text_range.h"

#include <QAccessibleWidget>

namespace tovracalc {

namespace {

class AmountFieldInterface : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface,
                             public RangeExtents
{
public:
    explicit AmountFieldInterface(AmountField *field) : QAccessibleWidget(field, QAccessible::EditableText)
    {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface *>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface *>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = field()->isReadOnly();
        state.editable = !state.readOnly;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value && !field()->text().isEmpty()) {
            return field()->text();
        }
        return QAccessibleWidget::text(kind);
    }

    void setText(QAccessible::Text kind, const QString &text) override
    {
        if (kind == QAccessible::Value) {
            field()->replaceRange(0, characterCount(), text);
        } else {
            QAccessibleWidget::setText(kind, text);
        }
    }

    // The text interface: offsets count UTF-16 code units, as QString does,
    // and a range is made whole as for an edit.
    QString text(int startOffset, int endOffset) const override
    {
        const auto [from, to] = field()->wholeRange(startOffset, endOffset);
        return field()->text().mid(from, to - from);
    }
    int characterCount() const override
    {
        return static_cast<int>(field()->text().size());
    }
    // -2 stands for the cursor, as in Qt's own line edit.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(atCursor(offset), boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        return QAccessibleTextInterface::textAfterOffset(atCursor(offset), boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return QAccessibleTextInterface::textAtOffset(atCursor(offset), boundary, startOffset, endOffset);
    }
    // The field's text has no attributes: one run, over the whole text.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    int cursorPosition() const override
    {
        return field()->cursorPosition();
    }
    void setCursorPosition(int position) override
    {
        field()->placeCursor(position);
    }
    int selectionCount() const override
    {
        return field()->hasSelectedText() ? 1 : 0;
    }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && field()->hasSelectedText()) {
            *startOffset = field()->selectionStart();
            *endOffset = field()->selectionEnd();
        }
    }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0) {
            field()->selectRange(startOffset, endOffset);
        }
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0) {
            field()->deselect();
        }
    }

    QRect characterRect(int offset) const override
    {
        return onScreen(field()->characterRect(offset));
    }
    QRect rangeRect(int start, int end) const override
    {
        return onScreen(field()->rangeRect(start, end));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    // The field scrolls to keep its cursor in view, so the cursor goes to the
    // end of the range and then to its start, as in Qt's own line edit.
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        field()->placeCursor(endIndex);
        field()->placeCursor(startIndex);
    }

    // The editable text interface: each edit the field's own, within its bound.
    void deleteText(int startOffset, int endOffset) override
    {
        field()->replaceRange(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString &text) override
    {
        field()->replaceRange(offset, offset, text);
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        field()->replaceRange(startOffset, endOffset, text);
    }

private:
    AmountField *field() const
    {
        return static_cast<AmountField *>(widget());
    }

    QRect onScreen(const QRect &local) const
    {
        return local.isEmpty() ? QRect() : QRect(field()->mapToGlobal(local.topLeft()), local.size());
    }

    int atCursor(int offset) const
    {
        return offset == -2 ? cursorPosition() : offset;
    }
};

} // namespace

QAccessibleInterface *makeAmountFieldInterface(AmountField *field)
{
    return new AmountFieldInterface(field);
}

} // namespace tovracalc
