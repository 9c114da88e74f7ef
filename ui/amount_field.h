// The field the amount is typed into. It holds at most maxLength characters,
// on every way in: an edit that would make the text longer is refused whole,
// with a beep, whether it comes from a key, a paste or a screen reader, since
// cutting it to fit would change the number. Screen readers see it through an
// interface of its own (accessible_amount.h), whose edits come here.
#pragma once

#include <QLineEdit>

#include <utility>

namespace tovracalc {

class UndoBudget;

class AmountField : public QLineEdit
{
    Q_OBJECT

public:
    // The most characters the field holds.
    static constexpr int maxLength = 65536;
    // The most characters removed and inserted that the field keeps undo
    // steps for (undo_budget.h): four replacements of a full field, about
    // 5 MB of Qt's undo steps.
    static constexpr qsizetype undoBudget = 4 * qsizetype{maxLength};

    explicit AmountField(QWidget *parent = nullptr);

    // Replaces the text from start to end with text, as a paste over that
    // range would, and leaves the cursor after it; an empty text deletes the
    // range. The range is first made whole (wholeRange). An edit that would
    // make the text too long changes nothing; the field reports
    // it as refused input, as for a paste, and the desktop beeps.
    void replaceRange(int start, int end, const QString &text);
    // Moves the cursor, or selects from start to end, at offsets made whole
    // in the same way.
    void placeCursor(int position);
    void selectRange(int start, int end);

    // The range from start to end made one the text has: each offset clamped
    // into the text, an end before its start made the start, and an offset
    // between the halves of a surrogate pair moved off it, so that no edit
    // ever leaves half of one. An empty range moves to before the pair; a
    // range grows to take the whole pair.
    std::pair<int, int> wholeRange(int start, int end) const;

    // Where the character at offset is drawn, in the field's own coordinates;
    // empty past the text.
    QRect characterRect(int offset) const;
    // Where the characters from start to end are drawn, all of them within
    // the rectangle, in the field's own coordinates; the range is first made
    // whole, and an empty one is an empty rectangle. One layout of the line,
    // however long the range.
    QRect rangeRect(int start, int end) const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    UndoBudget *m_undo;
};

} // namespace tovracalc
