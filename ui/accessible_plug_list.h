// What screen readers see of the picker's list of suppliers, open or
// closed: a list whose items are the suppliers, each known by its row's key.
// Qt's own interface for the list is a table whose cells say they are
// showing, at the list's last place or at 0,0, while the list is closed, and
// whose table calls, which Qt 6.4's AT-SPI bridge hands any row and column a
// client names, end the program for a cell that does not exist (the bridge
// uses the null cell Qt gives back). This one is a list, not a table, and
// every call it takes answers for any index.
#pragma once

class QAccessibleInterface;
class QObject;

namespace tovracalc {

// The interface of object when it is a PlugPicker's list; null otherwise.
QAccessibleInterface *makePlugListInterface(QObject *object);

} // namespace tovracalc
