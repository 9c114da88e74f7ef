// The tokens a launch hands on to its window: the startup id of X11's
// startup notification (DESKTOP_STARTUP_ID, desktop-startup-id) and the
// activation token of Wayland's xdg-activation (XDG_ACTIVATION_TOKEN,
// activation-token). They come from whoever started the program or called it
// over the session bus, and go to the display server as they are, so they
// are checked first: X11 breaks the connection over a request that is too
// long, and libwayland ends the program over a message longer than its
// buffer.
#pragma once

#include <QByteArrayView>

namespace tovracalc {

// Far more than any launcher's: those are an id of a few dozen bytes, of
// printable ASCII.
inline constexpr qsizetype maxLaunchTokenLength = 256;

// One to maxLaunchTokenLength bytes of printable ASCII, without blanks.
bool isWellFormedLaunchToken(QByteArrayView token);

// Takes DESKTOP_STARTUP_ID and XDG_ACTIVATION_TOKEN out of the program's
// environment, where Qt would read them, when they are not well formed,
// saying so in one line each.
void dropMalformedLaunchTokens();

} // namespace tovracalc
