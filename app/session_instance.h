// One TovraCalc per session bus. The first launch owns the program's name
// there and serves org.freedesktop.Application; a later launch asks it for a
// window and ends, so every window belongs to one process and Ctrl+Q closes
// them all. Without a session bus, or when the running one does not answer
// in time, a launch runs on its own.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

class QGuiApplication;

namespace tovracalc {

// The desktop entry's name, by which launchers find the running program.
inline constexpr char busName[] = "org.tovracalc.TovraCalc";
inline constexpr char busPath[] = "/org/tovracalc/TovraCalc";
// The error a request gets once the running program has started to quit.
inline constexpr char quittingError[] = "org.tovracalc.TovraCalc.Error.Quitting";

// How long a launch waits for the running program to take its window: a
// live one answers within milliseconds, and the person is waiting.
inline constexpr std::chrono::milliseconds handOverTimeout{500};

// Opens one window for a request, with the launcher's platform-data.
using WindowOpener = std::function<void(const QVariantMap &platformData)>;

// org.freedesktop.Application, as desktops call it to start or activate a
// program. Anything but a new window is refused with an error reply.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    ApplicationAdaptor(QObject *service, QDBusConnection bus, WindowOpener openWindow);

    // From now on every request is refused: the program is quitting, and a
    // caller is to start a TovraCalc of its own.
    void close();

public slots:
    void Activate(const QVariantMap &platformData, const QDBusMessage &message);
    void Open(const QStringList &uris, const QVariantMap &platformData, const QDBusMessage &message);
    void ActivateAction(const QString &name, const QVariantList &parameter, const QVariantMap &platformData,
                        const QDBusMessage &message);

private:
    void open(const QVariantMap &platformData, const QDBusMessage &message);
    void refuse(const QDBusMessage &message, const QString &error, const QString &why) const;
    bool callerGaveUp(const QDBusMessage &message) const;

    QDBusConnection m_bus;
    WindowOpener m_openWindow;
    bool m_closed = false;
};

// The launcher's activation token, as the platform-data it sends with a call:
// XDG_ACTIVATION_TOKEN as activation-token (Wayland), DESKTOP_STARTUP_ID as
// desktop-startup-id (X11).
QVariantMap launcherPlatformData();

// For a process the bus started: ends it unless a window is open soon, so a
// call that opens none (an introspection, a refused action) leaves nothing
// running. Needs the application object.
void endUnlessAWindowOpens();

class SessionInstance
{
public:
    enum class Role {
        Instance,   // owns the name: opens its own windows and serves later launches
        HandedOver, // the running instance opened this launch's window
        Standalone, // no session bus, no way onto it, or no answer there: a process of its own
    };

    // Decides before any window exists, and before the application object,
    // so a launch that hands over costs neither. Requests are served once the
    // event loop runs, by openWindow.
    explicit SessionInstance(WindowOpener openWindow);
    ~SessionInstance();

    SessionInstance(const SessionInstance &) = delete;
    SessionInstance &operator=(const SessionInstance &) = delete;

    Role role() const;

    // The connection the name is owned and served on.
    const QDBusConnection &bus() const;

    // Gives the name up; a launch from now on starts an instance of its own.
    void release();

    // Gives the name up as the program starts to quit: when its last window
    // closes, or when it quits without one.
    void releaseWhenQuitting(const QGuiApplication &application);

private:
    Role claim();
    Role standalone();

    QDBusConnection m_bus;
    std::unique_ptr<QObject> m_service;
    ApplicationAdaptor *m_adaptor = nullptr;
    WindowOpener m_openWindow;
    Role m_role = Role::Standalone;
};

} // namespace tovracalc
