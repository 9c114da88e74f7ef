#include "app/session_instance.h"

#include <QApplication>
#include <QDBusMessage>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <string_view>

namespace tovracalc {

namespace {

// Each round either takes the name or has its owner open the window; a round
// fails only when the owner quits between the two, and the next then finds
// the name free.
constexpr int claimRounds = 3;

// Long enough for the bus to deliver the request that started the process.
constexpr std::chrono::seconds requestWait{10};

void refuse(const QDBusMessage &message, QDBusError::ErrorType type, const QString &why)
{
    message.setDelayedReply(true);
    QDBusConnection::sessionBus().send(message.createErrorReply(type, why));
}

// Asks the name's owner for a new window; false when nothing owns it any more
// or it quit before answering.
bool askOwnerForWindow(const QDBusConnection &bus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(busName), QLatin1String(busPath),
                                                       QStringLiteral("org.freedesktop.Application"),
                                                       QStringLiteral("Activate"));
    // A name without an owner is this launch's to take, not the bus's to start.
    call.setAutoStartService(false);
    call << launcherPlatformData();
    return bus.call(call).type() == QDBusMessage::ReplyMessage;
}

} // namespace

ApplicationAdaptor::ApplicationAdaptor(QObject *service, WindowOpener openWindow)
    : QDBusAbstractAdaptor(service), m_openWindow(std::move(openWindow))
{}

void ApplicationAdaptor::Activate(const QVariantMap &platformData, const QDBusMessage &message)
{
    open(platformData, message);
}

void ApplicationAdaptor::open(const QVariantMap &platformData, const QDBusMessage &message)
{
    // Past its last window the program is on its way out: a window opened
    // now would close with it.
    if (m_closed) {
        refuse(message, QDBusError::Failed, QStringLiteral("TovraCalc is quitting"));
    } else {
        m_openWindow(platformData);
    }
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
    refuse(message, QDBusError::NotSupported, QStringLiteral("TovraCalc opens no files"));
}

void ApplicationAdaptor::ActivateAction(const QString &name, const QVariantList &parameter,
                                        const QVariantMap &platformData, const QDBusMessage &message)
{
    if (name != QLatin1String("new-window")) {
        refuse(message, QDBusError::InvalidArgs, QStringLiteral("TovraCalc has no action \"%1\"").arg(name));
    } else if (!parameter.isEmpty()) {
        refuse(message, QDBusError::InvalidArgs, QStringLiteral("new-window takes no parameter"));
    } else {
        open(platformData, message);
    }
}

bool startedByBus(int argc, char **argv)
{
    return std::any_of(argv + 1, argv + argc,
                       [](const char *argument) { return std::string_view(argument) == "--dbus-activated"; });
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
    if (const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN"); !token.isEmpty()) {
        platformData.insert(QStringLiteral("activation-token"), token);
    }
    if (const QString startupId = qEnvironmentVariable("DESKTOP_STARTUP_ID"); !startupId.isEmpty()) {
        platformData.insert(QStringLiteral("desktop-startup-id"), startupId);
    }
    return platformData;
}

SessionInstance::SessionInstance(WindowOpener openWindow)
    : m_bus(QDBusConnection::sessionBus()), m_service(std::make_unique<QObject>()),
      m_adaptor(new ApplicationAdaptor(m_service.get(), std::move(openWindow))), m_role(Role::Standalone)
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

SessionInstance::Role SessionInstance::claim()
{
    // An unset or unreachable bus is a session without one, as before there
    // was a bus to share: nothing to say about it.
    if (!m_bus.isConnected()) {
        return Role::Standalone;
    }
    // The object is there before the name, so a request that arrives the
    // moment the name is taken finds it.
    if (!m_bus.registerObject(QLatin1String(busPath), m_service.get(), QDBusConnection::ExportAdaptors)) {
        return Role::Standalone;
    }
    for (int round = 0; round < claimRounds; ++round) {
        if (m_bus.registerService(QLatin1String(busName))) {
            return Role::Instance;
        }
        if (askOwnerForWindow(m_bus)) {
            m_bus.unregisterObject(QLatin1String(busPath));
            return Role::HandedOver;
        }
    }
    m_bus.unregisterObject(QLatin1String(busPath));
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
