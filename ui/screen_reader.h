// What the view's widgets tell screen readers beyond what Qt tells them by
// itself: spoken announcements of a new result or supplier, and the focus
// coming back from a popup menu. Knows no widget of the view's.
#pragma once

class QFocusEvent;
class QString;
class QWidget;

namespace tovracalc {

// Has screen readers say text at once, wherever the keyboard focus is. about
// is the widget the text belongs to.
void announce(QWidget *about, const QString &text);

// Tells assistive technology that the focus is on widget again, when a
// focus-in event brings it back from a popup menu. Qt gives the widget that
// event as the menu closes but tells assistive technology nothing, so a
// screen reader stays on the closed menu, or on the window.
void tellFocusBackFromPopup(QWidget *widget, const QFocusEvent &event);

} // namespace tovracalc
