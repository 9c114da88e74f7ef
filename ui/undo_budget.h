// Bounds what a line edit keeps for undo. Qt keeps an undo step for every
// character an edit removes or inserts and drops none but when setText
// clears them all, so replacing a full amount field over and over grew the
// program by 2 MB a time, and each edit slowed as the history grew. The
// budget counts the characters removed and inserted since the history
// began; once an edit passes it, the history starts afresh after that edit,
// which then cannot be undone, nor anything before it. Typing stays undoable
// step by step within the budget.
#pragma once

#include <QObject>

class QLineEdit;

namespace tovracalc {

class UndoBudget : public QObject
{
public:
    // Keeps edit's history to about characters removed and inserted.
    UndoBudget(QLineEdit *edit, qsizetype characters);

    // Starts the history afresh now if the last edit passed the budget. Qt's
    // own edits have it done once they are over; an edit made by the
    // program calls it as soon as the edit is done, so that a burst of
    // edits cannot grow the history before that.
    void settle();

private:
    void count(const QString &text);

    QLineEdit *m_edit;
    qsizetype m_characters;
    qsizetype m_spent = 0;
    qsizetype m_length;
    qsizetype m_selected = 0;
};

} // namespace tovracalc
