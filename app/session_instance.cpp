#include "app/session_instance.h"

#include "app/launch_token.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tovracalc {

namespace {

// Each round either takes the name or has its owner open the window; a round
// fails only when the owner quits between the two, and the next then finds
// the name free.
constexpr int claimRounds = 3;

// Long enough for the bus to deliver the request that started the process.
constexpr std::chrono::seconds requestWait{10};

// A connection of the program's own rather than Qt's shared one, so that a
// launch that stays on its own can close it, and with it its name on the bus.
const QString connectionName = QStringLiteral("tovracalc-instance");

// What libdbus itself would connect to: the address given, or else the
// session's socket in the runtime folder. Without either it would start a
// bus of its own (dbus-launch, where dbus-x11 is installed), which outlives
// the program and writes under ~/.dbus.
bool sessionBusExists()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        return true;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    std::error_code error;
    return !runtime.isEmpty() &&
           std::filesystem::is_socket((runtime + QStringLiteral("/bus")).toStdString(), error);
}

// Keeps every library in the process (Qt's accessibility bridge among them)
// from starting a session bus: an address that names no bus makes libdbus
// fail at once instead.
void keepOffAnyStartedBus()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null");
}

enum class Answer {
    Opened,    // the owner opened the window
    OwnerGone, // nobody owns the name any more, or its owner is quitting
    None,      // the owner did not answer in time, or refused
};

Answer classify(const QDBusMessage &reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return Answer::Opened;
    }
    const QString error = reply.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        error == QLatin1String(quittingError)) {
        return Answer::OwnerGone;
    }
    if (error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        error == QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
        qWarning(
            "tovracalc: the TovraCalc already running did not answer within %lld ms; this window opens in "
            "a program of its own",
            static_cast<long long>(handOverTimeout.count()));
    } else {
        qWarning("tovracalc: the TovraCalc already running refused the window (%s); this window opens in a "
                 "program of its own",
                 qPrintable(error));
    }
    return Answer::None;
}

// Asks the name's owner for a new window.
Answer askOwnerForWindow(QDBusConnection &bus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(busName), QLatin1String(busPath),
                                                       QStringLiteral("org.freedesktop.Application"),
                                                       QStringLiteral("Activate"));
    // A name without an owner is this launch's to take, not the bus's to start.
    call.setAutoStartService(false);
    call << launcherPlatformData();
    return classify(bus.call(call, QDBus::Block, static_cast<int>(handOverTimeout.count())));
}

} // namespace

ApplicationAdaptor::ApplicationAdaptor(QObject *service, QDBusConnection bus, WindowOpener openWindow)
    : QDBusAbstractAdaptor(service), m_bus(std::move(bus)), m_openWindow(std::move(openWindow))
{}

void ApplicationAdaptor::Activate(const QVariantMap &platformData, const QDBusMessage &message)
{
    open(platformData, message);
}

void ApplicationAdaptor::refuse(const QDBusMessage &message, const QString &error, const QString &why) const
{
    message.setDelayedReply(true);
    m_bus.send(message.createErrorReply(error, why));
}

// A launch that waited in vain has opened its window itself and closed its
// connection: a request of its that arrives now (this process was stopped or
// hung) would open a second window. A caller that asked for no reply may
// well have gone, and is served.
bool ApplicationAdaptor::callerGaveUp(const QDBusMessage &message) const
{
    if (!message.isReplyRequired()) {
        return false;
    }
    // Blocking, not waiting in an event loop, so that no other request is
    // served in the middle of this one.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << message.service();
    const QDBusMessage owned = m_bus.call(ask, QDBus::Block);
    return owned.type() == QDBusMessage::ReplyMessage && !owned.arguments().value(0).toBool();
}

void ApplicationAdaptor::open(const QVariantMap &platformData, const QDBusMessage &message)
{
    // Past its last window the program is on its way out: a window opened
    // now would close with it.
    if (m_closed) {
        refuse(message, QLatin1String(quittingError), QStringLiteral("TovraCalc is quitting"));
        return;
    }
    if (callerGaveUp(message)) {
        return;
    }
    // Answered before the window is made, so a launch waiting for the answer
    // is never kept past its timeout by the work of opening it.
    message.setDelayedReply(true);
    m_bus.send(message.createReply());
    QTimer::singleShot(0, parent(), [openWindow = m_openWindow, platformData] { openWindow(platformData); });
}

void ApplicationAdaptor::close()
{
    m_closed = true;
}

void ApplicationAdaptor::Open(const QStringList &uris, const QVariantMap &platformData,
                              const QDBusMessage &message)
{
    Q_UNUSED(uris)
    Q_UNUSED(platformData)
    refuse(message, QDBusError::errorString(QDBusError::NotSupported),
           QStringLiteral("TovraCalc opens no files"));
}

void ApplicationAdaptor::ActivateAction(const QString &name, const QVariantList &parameter,
                                        const QVariantMap &platformData, const QDBusMessage &message)
{
    const QString invalidArgs = QDBusError::errorString(QDBusError::InvalidArgs);
    if (name != QLatin1String("new-window")) {
        refuse(message, invalidArgs, QStringLiteral("TovraCalc has no action \"%1\"").arg(name));
    } else if (!parameter.isEmpty()) {
        refuse(message, invalidArgs, QStringLiteral("new-window takes no parameter"));
    } else {
        open(platformData, message);
    }
}

void endUnlessAWindowOpens()
{
    QTimer::singleShot(requestWait, qApp, [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        if (std::none_of(windows.begin(), windows.end(),
                         [](const QWidget *window) { return window->isVisible(); })) {
            QCoreApplication::quit();
        }
    });
}

QVariantMap launcherPlatformData()
{
    QVariantMap platformData;
    if (const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN"); isWellFormedLaunchToken(token)) {
        platformData.insert(QStringLiteral("activation-token"), QString::fromLatin1(token));
    }
    if (const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID"); isWellFormedLaunchToken(startupId)) {
        platformData.insert(QStringLiteral("desktop-startup-id"), QString::fromLatin1(startupId));
    }
    return platformData;
}

SessionInstance::SessionInstance(WindowOpener openWindow)
    : m_bus(connectionName), m_service(std::make_unique<QObject>()), m_openWindow(std::move(openWindow))
{
    m_role = claim();
}

SessionInstance::~SessionInstance()
{
    release();
}

SessionInstance::Role SessionInstance::role() const
{
    return m_role;
}

const QDBusConnection &SessionInstance::bus() const
{
    return m_bus;
}

SessionInstance::Role SessionInstance::claim()
{
    if (!sessionBusExists()) {
        keepOffAnyStartedBus();
        return Role::Standalone;
    }
    m_bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
    // An unreachable bus is a session without one, as before there was a
    // bus to share: nothing to say about it.
    if (!m_bus.isConnected()) {
        return standalone();
    }
    m_adaptor = new ApplicationAdaptor(m_service.get(), m_bus, m_openWindow);
    // The object is there before the name, so a request that arrives the
    // moment the name is taken finds it.
    if (!m_bus.registerObject(QLatin1String(busPath), m_service.get(), QDBusConnection::ExportAdaptors)) {
        return standalone();
    }
    for (int round = 0; round < claimRounds; ++round) {
        if (m_bus.registerService(QLatin1String(busName))) {
            return Role::Instance;
        }
        switch (askOwnerForWindow(m_bus)) {
        case Answer::Opened:
            return Role::HandedOver;
        case Answer::OwnerGone:
            continue;
        case Answer::None:
            return standalone();
        }
    }
    return standalone();
}

// Closes the connection, so that the bus forgets this launch: the adaptor
// holds it too, and it closes once nothing holds it.
SessionInstance::Role SessionInstance::standalone()
{
    m_adaptor = nullptr;
    m_service = std::make_unique<QObject>();
    m_bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(connectionName);
    return Role::Standalone;
}

void SessionInstance::release()
{
    if (m_role != Role::Instance) {
        return;
    }
    m_bus.unregisterService(QLatin1String(busName));
    m_bus.unregisterObject(QLatin1String(busPath));
    m_adaptor->close();
    m_role = Role::Standalone;
}

void SessionInstance::releaseWhenQuitting(const QGuiApplication &application)
{
    const auto release = [this] { this->release(); };
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, m_service.get(), release);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, m_service.get(), release);
}

} // namespace tovracalc
