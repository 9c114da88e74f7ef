// What screen readers see of the view's own widgets beyond Qt's stock
// interfaces: the heading as a heading, the picker with its supplier and
// its list, the result box as read-only text that can be reached and read,
// the amount field as in accessible_amount.h, spoken announcements of a new
// result or supplier (announcement.cpp), and the focus coming back from a
// menu.
#pragma once

#include <QComboBox>
#include <QLabel>

class QFocusEvent;

namespace tovracalc {

// A QLabel that screen readers present as the view's heading.
class Heading : public QLabel
{
    Q_OBJECT

public:
    explicit Heading(const QString &text, QWidget *parent = nullptr);
};

// A QComboBox whose current entry screen readers read, and hear when it
// changes from the keyboard.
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

// Lets Qt build the interfaces of Heading, PlugPicker, ResultBox and AmountField;
// safe to call again.
void installAccessibleInterfaces();

// Has screen readers say text at once, wherever the keyboard focus is. about
// is the widget the text belongs to.
void announce(QWidget *about, const QString &text);

// Tells assistive technology that the focus is on widget again, when a
// focus-in event brings it back from a popup menu. Qt gives the widget that
// event as the menu closes but tells assistive technology nothing, so a
// screen reader stays on the closed menu, or on the window.
void tellFocusBackFromPopup(QWidget *widget, const QFocusEvent &event);

} // namespace tovracalc
