// Windows that another launch or a desktop's call asked for, activated with
// the token its launcher passed on, as the desktop's startup notification
// and focus-stealing prevention expect.
#pragma once

#include <QVariantMap>

namespace tovracalc {

class AppWindow;

// Opens a window as the first one opens: every default, placement left to
// the window manager. With platform-data's desktop-startup-id (X11) or
// activation-token (Wayland) the window shows as that launch's and asks for
// the focus with it; without one, the window manager decides the focus.
AppWindow *openRequestedWindow(const QVariantMap &platformData);

// What of platform-data goes on to the display server: a well-formed
// desktop-startup-id and activation-token. Other entries are left out, and
// so is a token that is not well formed, with one line on standard error.
QVariantMap launchTokens(const QVariantMap &platformData);

} // namespace tovracalc
