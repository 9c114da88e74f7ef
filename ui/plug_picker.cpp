#include "ui/plug_picker.h"

#include "ui/screen_reader.h"

#include <QAbstractItemView>
#include <QScopedValueRollback>

namespace tovracalc {

PlugPicker::PlugPicker(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (m_changingInPlace) {
            announce(this, currentText());
        }
    });
}

void PlugPicker::setCurrentRow(int row)
{
    setCurrentIndex(row);
    if (hasList() && !view()->isVisible()) {
        selectCurrentInClosedList();
    }
}

QAbstractItemView *PlugPicker::list()
{
    const bool made = hasList();
    QAbstractItemView *list = view();
    if (!made) {
        selectCurrentInClosedList();
    }
    return list;
}

bool PlugPicker::hasList() const
{
    return findChild<QAbstractItemView *>() != nullptr;
}

void PlugPicker::selectCurrentInClosedList()
{
    // The selection alone: moving the list's current item tells assistive
    // technology of a focus in the list, closed as it is, and Orca 43 says
    // the list again after the supplier. Opening the list moves it.
    QItemSelectionModel *selection = view()->selectionModel();
    const QModelIndex current = model()->index(currentIndex(), modelColumn(), rootModelIndex());
    const QModelIndexList wanted = current.isValid() ? QModelIndexList{current} : QModelIndexList{};
    if (selection->selectedIndexes() != wanted) {
        selection->select(current, QItemSelectionModel::ClearAndSelect);
    }
}

// Orca 43 speaks nothing when a closed combo box's value changes under Qt
// 6.4, so a supplier picked in place, with a key or the wheel, is announced.
// One picked in the open list is not: Orca spoke it there already.
void PlugPicker::keyPressEvent(QKeyEvent *event)
{
    const QScopedValueRollback inPlace(m_changingInPlace, true);
    QComboBox::keyPressEvent(event);
}

void PlugPicker::wheelEvent(QWheelEvent *event)
{
    const QScopedValueRollback inPlace(m_changingInPlace, true);
    QComboBox::wheelEvent(event);
}

} // namespace tovracalc
