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

// Qt 6.4's Wayland plugin tears its display down while its event thread may
// still be dispatching from it, and disconnects before destroying the
// globals bound on it: the program then waits for ever, or aborts in
// libwayland ("wl_proxy_unref: Assertion `proxy->refcount > 0' failed",
// about one exit in a thousand). QtWayland 6.8 stops dispatching once its
// event thread is told to quit and destroys the globals and the registry
// before the display (QWaylandDisplay's EventThread::readAndDispatchEvents
// and ~QWaylandDisplay in src/client/qwaylanddisplay.cpp). The version that
// runs counts, not the one built against: the Debian 12 package also runs
// on Debian 13.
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
    SessionInstance instance(&openRequestedWindow);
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
