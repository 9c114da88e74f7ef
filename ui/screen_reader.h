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

// Whether the screen reader that comes with the Qt that runs speaks the
// focused control's new name by itself: Orca 48, with Qt 6.8 (Debian 13),
// does; Orca 43, with Qt 6.4 (Debian 12), does not. The Qt that runs tells
// them apart, as the Debian 12 package also runs on Debian 13.
bool screenReaderSpeaksTheFocusRenamed();

// Tells assistive technology that the focus is on widget again, when a
// focus-in event brings it back from a popup menu. Qt gives the widget that
// event as the menu closes but tells assistive technology nothing, so a
// screen reader stays on the closed menu, or on the window.
void tellFocusBackFromPopup(QWidget *widget, const QFocusEvent &event);

} // namespace tovracalc
