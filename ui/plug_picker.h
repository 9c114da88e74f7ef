// The supplier picker: a QComboBox whose current entry screen readers read
// (accessible_widgets.h), and hear when it changes from the keyboard.
#pragma once

#include <QComboBox>

namespace tovracalc {

class PlugPicker : public QComboBox
{
    Q_OBJECT

public:
    explicit PlugPicker(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_changingInPlace = false;
};

} // namespace tovracalc
