// The supplier picker: a QComboBox whose current entry screen readers read
// (accessible_widgets.h), and hear when it changes from the keyboard; its
// list is read as in accessible_plug_list.h.
#pragma once

#include <QComboBox>

class QAbstractItemView;

namespace tovracalc {

class PlugPicker : public QComboBox
{
    Q_OBJECT

public:
    explicit PlugPicker(QWidget *parent = nullptr);

    // Makes row the current supplier, and, while the list is closed, the
    // one its list marks selected: QComboBox leaves the list's selection
    // where a click in it was until the list opens again, and clients of the
    // accessibility bus read the supplier there. The open list's highlight is
    // the keys' and stays.
    void setCurrentRow(int row);

    // The list of suppliers, as view() gives it. QComboBox makes its list
    // on first use, and the program leaves it unmade until then (opening
    // it, or a screen reader asking for it): a list made at start-up costs
    // every window 0.5 MiB. Made here, it marks the current supplier.
    QAbstractItemView *list();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool hasList() const;
    void selectCurrentInClosedList();

    bool m_changingInPlace = false;
};

} // namespace tovracalc
