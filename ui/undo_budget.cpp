#include "ui/undo_budget.h"

#include <QLineEdit>

#include <algorithm>

namespace tovracalc {

UndoBudget::UndoBudget(QLineEdit *edit, qsizetype characters)
    : QObject(edit), m_edit(edit), m_characters(characters), m_length(edit->text().size())
{
    connect(edit, &QLineEdit::selectionChanged, this, [this] { m_selected = m_edit->selectionLength(); });
    connect(edit, &QLineEdit::textChanged, this, &UndoBudget::count);
}

// Qt tells the text after an edit, not the edit: the selection it replaced
// (kept from before) and the change in length give what it removed and
// inserted. A paste of the same text over it changes no character but adds
// a step for each one removed and inserted, and is counted so.
void UndoBudget::count(const QString &text)
{
    if (!m_edit->isUndoAvailable()) {
        // setText, which cleared the history, or every step undone.
        m_spent = 0;
    } else {
        const qsizetype removed = std::max(m_selected, m_length - text.size());
        m_spent += removed + (text.size() - m_length + removed);
    }
    m_length = text.size();
    m_selected = m_edit->selectionLength();
    if (m_spent > m_characters) {
        // After the edit, outside Qt's own handling of it.
        QMetaObject::invokeMethod(this, &UndoBudget::settle, Qt::QueuedConnection);
    }
}

void UndoBudget::settle()
{
    if (m_spent <= m_characters) {
        return;
    }
    const int cursor = m_edit->cursorPosition();
    const int start = m_edit->selectionStart();
    const int length = m_edit->selectionLength();
    // setText is Qt's one way to drop the history; the same text changes
    // nothing else but the cursor and the selection, which are put back.
    m_edit->setText(m_edit->text());
    if (length > 0) {
        m_edit->setSelection(cursor == start ? start + length : start, cursor == start ? -length : length);
    } else {
        m_edit->setCursorPosition(cursor);
    }
    m_spent = 0;
}

} // namespace tovracalc
