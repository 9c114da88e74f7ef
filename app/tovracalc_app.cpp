#include "app/tovracalc_app.h"

#include "app/app_setup.h"
#include "app/app_window.h"
#include "app/command_line.h"
#include "app/display_failure.h"
#include "app/last_window_exit.h"
#include "app/launch_token.h"
#include "app/session_instance.h"
#include "app/window_activation.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QVersionNumber>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tovracalc {

namespace {

// Qt 6.4's Wayland plugin can hang in its teardown: ~QWaylandDisplay waits
// for its event thread, and that thread waits in wl_display_read_events for
// another reader of the display that, being stopped, never reads; the
// process never ends. Seen on Qt 6.4.2 with libwayland's client log slowing
// the event threads, in about one exit in a hundred. Where the last window's
// close ends the process first (LastWindowExit), only a process that quits
// without a window comes here (a bus activation that opened none); with
// Qt 6.4.3 to 6.7, every exit does. QtWayland 6.8's event thread returns
// from reading once it is told to quit (EventThread::readAndDispatchEvents
// in src/client/qwaylanddisplay.cpp). The version that runs counts, not the
// one built against: the Debian 12 package also runs on Debian 13.
bool waylandTeardownMayFail()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           QLibraryInfo::version() < QVersionNumber(6, 8);
}

// Ends the process at once, its output written: its windows are gone, or go
// with it, and nothing is kept between runs.
[[noreturn]] void endNow(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

int TovraCalcApp::run(int argc, char **argv)
{
    const CommandLine commandLine = readCommandLine(argc, argv);
    dropMalformedLaunchTokens();
    // Before the application object: a launch that hands its window over to
    // the running instance connects to no display and ends at once.
    SessionInstance instance(&openRequestedWindow, commandLine.dbusActivated);
    if (instance.role() == SessionInstance::Role::HandedOver) {
        return 0;
    }
    DisplayFailureReport displayFailure;
    QApplication application(argc, argv);
    displayFailure.end();
    Translators translators;
    setUpApplication(translators);
    instance.releaseWhenQuitting(application);
    std::optional<LastWindowExit> lastWindowExit;
    if (hidingAWindowMayCrash()) {
        // A quit's work, done before the hide: the name goes first, so that a
        // launch from now on becomes the instance, and the status is a quit's.
        lastWindowExit.emplace(application, [&instance] {
            instance.release();
            endNow(0);
        });
    }
    if (instance.role() == SessionInstance::Role::Instance && commandLine.dbusActivated) {
        endUnlessAWindowOpens();
    } else {
        openWindow();
    }
    // Ends once the last window has closed, however it was closed.
    const int status = QApplication::exec();
    if (waylandTeardownMayFail()) {
        endNow(status);
    }
    return status;
}

} // namespace tovracalc
