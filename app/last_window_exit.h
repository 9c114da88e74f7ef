// The program's end taken ahead of Qt's, where hiding a window on Wayland
// can crash the process.
//
// QtWayland before 6.4.3 frees a window's pending frame callback twice when
// the window is hidden: QWaylandWindow::reset() destroys it on the main
// thread without taking mFrameSyncMutex, while Qt's frame-callback event
// thread may be running the callback's done listener, which destroys it too;
// the release of the queued event then touches freed memory, and libwayland
// aborts ("wl_proxy_unref: Assertion `proxy->refcount > 0' failed"). Fixed
// upstream by qtwayland eaa7c2632b124cea5eec0844a38a3e6519c8151c, "Fix frame
// sync related to unprotected multithread access" (6.4.3 and 6.5.0); Debian
// 12 ships 6.4.2. The hide happens while the close is handled, before the
// event loop returns, so only an end taken before it avoids the race. A
// window that is not the last is hidden all the same, and can still race.
#pragma once

#include <QObject>

#include <functional>

class QCoreApplication;

namespace tovracalc {

// Whether hiding a window may crash the process: on Wayland, with a Qt older
// than the fix. The Qt that runs decides, not the one built against, since
// the Debian 12 package also runs on Debian 13; the Wayland plugin uses Qt's
// private API and so always comes with the Qt Core of its own release.
bool hidingAWindowMayCrash();

// Watches every close that reaches the program's calculator windows: the
// close of the last one still shown runs end first, while that window and
// its notices are still on screen. end is to end the process; should it
// return, the close goes on as usual.
class LastWindowExit : public QObject
{
public:
    LastWindowExit(QCoreApplication &application, std::function<void()> end);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_end;
};

} // namespace tovracalc
