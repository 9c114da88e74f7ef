#include "ui/amount_field.h"

#include "ui/screen_reader.h"
#include "ui/text_range.h"
#include "ui/undo_budget.h"

#include <QApplication>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QTextLayout>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace tovracalc {

namespace {

bool fits(qsizetype length)
{
    return length <= AmountField::maxLength;
}

// Holds the field to AmountField::maxLength characters. Qt lays out the whole
// line and keeps an undo step per character, so without a limit a huge paste
// freezes the window. Qt's own cut at a maximum length would silently change
// the number, so the field lets an edit through one character past the
// limit, which this validator then refuses as a whole. The desktop beeps once
// for it, though Qt reports both the cut and the refusal.
class AmountLimit : public QValidator
{
public:
    explicit AmountLimit(QLineEdit *edit) : QValidator(edit)
    {
        edit->setMaxLength(AmountField::maxLength + 1);
        edit->setValidator(this);
        edit->installEventFilter(this);
        m_beep.setSingleShot(true);
        m_beep.setInterval(0);
        connect(edit, &QLineEdit::inputRejected, &m_beep, qOverload<>(&QTimer::start));
        connect(&m_beep, &QTimer::timeout, this, &QApplication::beep);
    }

    State validate(QString &input, int &) const override
    {
        return fits(input.size()) ? Acceptable : Invalid;
    }

protected:
    // A character typed into a full field is refused here: Qt would lay out
    // and repaint the whole line only to take the character back.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *edit = static_cast<const QLineEdit *>(watched);
        if (event->type() == QEvent::KeyPress && edit->text().size() >= AmountField::maxLength &&
            !edit->hasSelectedText() && typesACharacter(*static_cast<const QKeyEvent *>(event))) {
            m_beep.start();
            return true;
        }
        return QValidator::eventFilter(watched, event);
    }

private:
    static bool typesACharacter(const QKeyEvent &key)
    {
        return !key.text().isEmpty() && key.text().front().isPrint() &&
               !key.modifiers().testFlag(Qt::ControlModifier);
    }

    QTimer m_beep;
};

} // namespace

AmountField::AmountField(QWidget *parent) : QLineEdit(parent), m_undo(new UndoBudget(this, undoBudget))
{
    new AmountLimit(this);
}

void AmountField::replaceRange(int start, int end, const QString &inserted)
{
    const auto [from, to] = wholeRange(start, end);
    if (from == to && inserted.isEmpty()) {
        return;
    }
    // Refused as Qt refuses a paste that does not fit, before the field
    // takes any of it.
    if (!fits(text().size() - (to - from) + inserted.size())) {
        emit inputRejected();
        return;
    }
    // Qt's own editing, as for a paste over a selection: one undo step, and
    // the validator still has the last word.
    setSelection(from, to - from);
    insert(inserted);
    m_undo->settle();
}

void AmountField::placeCursor(int position)
{
    setCursorPosition(wholeRange(position, position).first);
}

void AmountField::selectRange(int start, int end)
{
    const auto [from, to] = wholeRange(start, end);
    setSelection(from, to - from);
}

std::pair<int, int> AmountField::wholeRange(int start, int end) const
{
    const QString shown = text();
    const int length = static_cast<int>(shown.size());
    const auto splitsPair = [&shown, length](int at) {
        return at > 0 && at < length && shown[at - 1].isHighSurrogate() && shown[at].isLowSurrogate();
    };
    auto [from, to] = clampedRange(start, end, length);
    const bool empty = from == to;
    if (splitsPair(from)) {
        --from;
    }
    if (empty) {
        to = from;
    } else if (splitsPair(to)) {
        ++to;
    }
    return {from, to};
}

QRect AmountField::characterRect(int offset) const
{
    const QString shown = text();
    if (offset < 0 || offset >= shown.size()) {
        return {};
    }
    return rangeRect(offset, offset + 1);
}

QRect AmountField::rangeRect(int start, int end) const
{
    const auto [from, to] = wholeRange(start, end);
    if (from == to) {
        return {};
    }
    // The same text laid out in the same font gives each glyph's place along
    // the line; the field draws its own layout where its cursor is.
    QTextLayout layout(text(), font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QRect cursor = cursorRect();
    const qreal origin = cursor.center().x() - line.cursorToX(cursorPosition());
    // Each glyph run of the range is boxed by its glyphs' advances where
    // they are drawn, right-to-left runs too.
    qreal left = std::numeric_limits<qreal>::max();
    qreal right = std::numeric_limits<qreal>::lowest();
    for (const QGlyphRun &run : line.glyphRuns(from, to - from)) {
        left = std::min(left, run.boundingRect().left());
        right = std::max(right, run.boundingRect().right());
    }
    if (left > right) {
        return {};
    }
    return QRectF(QPointF(origin + left, cursor.top()), QPointF(origin + right, cursor.bottom()))
        .toAlignedRect();
}

// Qt selects the whole text when the focus comes by Tab, Shift+Tab or a
// shortcut, before it tells assistive technology that the focus moved. Orca 43
// then speaks the selection of a field it does not know is focused ("100
// selected") and, a moment later, the field. Selecting once the focus event
// is out has the screen reader find the text selected when it reads the
// field, so it says so once, and the selection event after it tells nothing
// new.
void AmountField::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    const bool selectsAll =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    const bool allSelected = selectedText().size() == text().size();
    if (!selectsAll || allSelected) {
        QLineEdit::focusInEvent(event);
        tellFocusBackFromPopup(this, *event);
        return;
    }
    QFocusEvent withoutSelecting(event->type(), Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&withoutSelecting);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus()) {
                selectAll();
            }
        },
        Qt::QueuedConnection);
}

// Qt drops the selection as the focus leaves, again before assistive
// technology hears that the focus moved, and Orca 43 says "Text unselected"
// on the way to the next control. The field keeps its selection instead, as
// Qt's own field does when its window loses the focus; the focus coming back
// by Tab selects the whole text again.
void AmountField::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    QFocusEvent keepingSelection(event->type(), Qt::ActiveWindowFocusReason);
    QLineEdit::focusOutEvent(&keepingSelection);
}

} // namespace tovracalc
