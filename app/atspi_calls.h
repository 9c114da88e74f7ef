// The AT-SPI calls the accessibility guard (accessibility_guard.h) looks
// into: which arguments Qt's bridge reads for each, and the two it answers
// itself. Pure functions over a message and the accessible it names.
#pragma once

#include <QAccessible>
#include <QString>

#include <optional>

class QDBusMessage;
class QRect;

namespace tovracalc::atspi {

inline constexpr char textInterface[] = "org.a11y.atspi.Text";
inline constexpr char editableTextInterface[] = "org.a11y.atspi.EditableText";

// A call as Qt's bridge dispatches it: a property read or written through
// org.freedesktop.DBus.Properties becomes Get or Set and the property's name
// on the property's own interface.
struct Call
{
    QString interface;
    QString function;
};

// The call a message makes, when its arguments begin with the ones the
// bridge reads for it; none when the bridge would read arguments the
// message does not have, or of other types.
std::optional<Call> readableCall(const QDBusMessage &message);

// The accessible object a path of the bridge's names, or none.
QAccessibleInterface *accessibleAt(const QString &path);

// The text an InsertText of text with that length inserts: text cut to
// length UTF-16 code units where that is shorter, never between the halves
// of a surrogate pair; the whole text for a length past its end or below 0.
QString insertedText(const QString &text, int length);

// The extents of the characters from start to end (-1: to the end) of the
// text of an accessible that has a text interface, made a range of the text
// first, in coordType's coordinates (0 the
// screen, 1 the window, 2 the parent); none for another coordType.
std::optional<QRect> rangeExtents(QAccessibleInterface *accessible, int start, int end, uint coordType);

} // namespace tovracalc::atspi
