#include "ui/plug_picker.h"

#include "ui/screen_reader.h"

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
