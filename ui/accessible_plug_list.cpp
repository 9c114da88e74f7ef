#include "ui/accessible_plug_list.h"

#include "ui/accessible_leaf.h"
#include "ui/plug_picker.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QPointer>

#include <utility>

namespace tovracalc {

namespace {

// The combo box whose popup the list is; the popup's frame stands between.
QComboBox *pickerOf(const QAbstractItemView *list)
{
    for (QObject *above = list->parent(); above != nullptr; above = above->parent()) {
        if (auto *picker = qobject_cast<QComboBox *>(above)) {
            return picker->view() == list ? picker : nullptr;
        }
    }
    return nullptr;
}

QModelIndex indexOfRow(const QAbstractItemView *list, int row)
{
    const QComboBox *picker = pickerOf(list);
    if (list->model() == nullptr || picker == nullptr || row < 0) {
        return {};
    }
    return list->model()->index(row, picker->modelColumn(), list->rootIndex());
}

// The row whose key, its item data, is key; -1 when no row has it.
int rowOfKey(const QAbstractItemView *list, const QString &key)
{
    for (int row = 0;; ++row) {
        const QModelIndex index = indexOfRow(list, row);
        if (!index.isValid()) {
            return -1;
        }
        if (index.data(Qt::UserRole).toString() == key) {
            return row;
        }
    }
}

// One supplier of the list, known by its row's key, so it stays the same
// item when the rows are made again (as when Brusk is added).
class PlugItem : public AccessibleLeaf
{
public:
    PlugItem(QAbstractItemView *list, QString key) : m_list(list), m_key(std::move(key))
    {}

    bool isValid() const override
    {
        return m_list != nullptr && row() >= 0;
    }
    QObject *object() const override
    {
        return nullptr;
    }
    QWindow *window() const override
    {
        return m_list != nullptr ? m_list->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_list != nullptr ? QAccessible::queryAccessibleInterface(m_list) : nullptr;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid()) {
            return {};
        }
        return index().data(Qt::DisplayRole).toString();
    }
    QAccessible::Role role() const override
    {
        return QAccessible::ListItem;
    }

    // Off the screen, as a closed list is, an item is neither showing nor
    // anywhere: it has no place on the screen to give.
    QRect rect() const override
    {
        return onScreen() ? visualRect() : QRect();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.invisible = !onScreen();
        state.offscreen = state.invisible;
        const QItemSelectionModel *selection = m_list->selectionModel();
        state.selected = selection != nullptr && selection->isSelected(index());
        // Only the open list has a focused item: the one the keys move.
        state.focused = onScreen() && selection != nullptr && selection->currentIndex() == index();
        return state;
    }

private:
    int row() const
    {
        return rowOfKey(m_list, m_key);
    }
    QModelIndex index() const
    {
        return indexOfRow(m_list, row());
    }
    // The part of the item the list shows: a row may be laid out wider
    // than the list is.
    QRect visualRect() const
    {
        const QRect shown = m_list->visualRect(index()).intersected(m_list->viewport()->rect());
        return QRect(m_list->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    bool onScreen() const
    {
        if (!isValid() || !m_list->isVisible()) {
            return false;
        }
        return m_list->viewport()->rect().intersects(m_list->visualRect(index()));
    }

    QPointer<QAbstractItemView> m_list;
    QString m_key;
};

class PlugListInterface : public QAccessibleWidget
{
public:
    explicit PlugListInterface(QAbstractItemView *list) : QAccessibleWidget(list, QAccessible::List)
    {}

    ~PlugListInterface() override
    {
        for (const QAccessible::Id id : std::as_const(m_items)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    PlugListInterface(const PlugListInterface &) = delete;
    PlugListInterface &operator=(const PlugListInterface &) = delete;

    // The picker, as for Qt's own popup list: the frame between is no part
    // of the tree.
    QAccessibleInterface *parent() const override
    {
        QComboBox *picker = pickerOf(list());
        return picker != nullptr ? QAccessible::queryAccessibleInterface(picker)
                                 : QAccessibleWidget::parent();
    }

    int childCount() const override
    {
        return list()->model() != nullptr ? list()->model()->rowCount(list()->rootIndex()) : 0;
    }

    QAccessibleInterface *child(int row) const override
    {
        const QModelIndex index = indexOfRow(list(), row);
        if (!index.isValid()) {
            return nullptr;
        }
        return item(index.data(Qt::UserRole).toString());
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto kept = m_items.cbegin(); kept != m_items.cend(); ++kept) {
            if (QAccessible::accessibleInterface(kept.value()) == child) {
                return rowOfKey(list(), kept.key());
            }
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!list()->isVisible()) {
            return nullptr;
        }
        const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    QAbstractItemView *list() const
    {
        return static_cast<QAbstractItemView *>(widget());
    }

    // Made once per key and kept, so a client sees the same item each time.
    // There are as many keys as suppliers, so the cache stays that small.
    QAccessibleInterface *item(const QString &key) const
    {
        if (const auto kept = m_items.constFind(key); kept != m_items.cend()) {
            return QAccessible::accessibleInterface(kept.value());
        }
        auto *made = new PlugItem(list(), key);
        m_items.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    mutable QHash<QString, QAccessible::Id> m_items;
};

} // namespace

QAccessibleInterface *makePlugListInterface(QObject *object)
{
    auto *list = qobject_cast<QAbstractItemView *>(object);
    if (list == nullptr || qobject_cast<PlugPicker *>(pickerOf(list)) == nullptr) {
        return nullptr;
    }
    return new PlugListInterface(list);
}

} // namespace tovracalc
