// What the program asks of X11 directly, where Qt has no call for it: Qt's
// own connection, and atoms by name.
#pragma once

#include <xcb/xcb.h>

namespace tovracalc {

// Qt's connection to the X server when the program runs on Qt's own X11
// platform; null on any other (offscreen among them may answer for X11
// without a connection).
xcb_connection_t *x11Connection();

// The atom of that name, made if need be; XCB_ATOM_NONE if the server gives none.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);

} // namespace tovracalc
