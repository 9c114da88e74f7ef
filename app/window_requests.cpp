#include "app/window_requests.h"

#include "app/window_activation.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>
#include <QEventLoopLocker>
#include <QSet>
#include <QTimer>

#include <chrono>

namespace tovracalc {

namespace {

// A launch confirms the moment the answer reaches it, or never: it waits
// half a second at most. An offer still waiting after a second of this
// program's own time no longer keeps it from quitting.
constexpr std::chrono::seconds offerLifetime{1};

// Anything but a new window is refused with an error reply.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationAdaptor(WindowRequests *requests)
        : QDBusAbstractAdaptor(requests), m_requests(requests)
    {}

public slots:
    void Activate(const QVariantMap &platformData, const QDBusMessage &message)
    {
        m_requests->open(platformData, message);
    }

    void Open(const QStringList &uris, const QVariantMap &platformData, const QDBusMessage &message)
    {
        Q_UNUSED(uris)
        Q_UNUSED(platformData)
        m_requests->refuse(message, QDBusError::errorString(QDBusError::NotSupported),
                           QStringLiteral("TovraCalc opens no files"));
    }

    void ActivateAction(const QString &name, const QVariantList &parameter, const QVariantMap &platformData,
                        const QDBusMessage &message)
    {
        const QString invalidArgs = QDBusError::errorString(QDBusError::InvalidArgs);
        if (name != QLatin1String("new-window")) {
            m_requests->refuse(message, invalidArgs,
                               QStringLiteral("TovraCalc has no action \"%1\"").arg(name));
        } else if (!parameter.isEmpty()) {
            m_requests->refuse(message, invalidArgs, QStringLiteral("new-window takes no parameter"));
        } else {
            m_requests->open(platformData, message);
        }
    }

private:
    WindowRequests *m_requests;
};

} // namespace

WindowRequests::WindowRequests(QDBusConnection bus, WindowOpener openWindow)
    : m_bus(std::move(bus)), m_openWindow(std::move(openWindow))
{
    new ApplicationAdaptor(this);
}

WindowRequests::~WindowRequests() = default;

void WindowRequests::close()
{
    m_closed = true;
}

void WindowRequests::dropOffers()
{
    m_offers.clear();
}

void WindowRequests::refuse(const QDBusMessage &message, const QString &error, const QString &why) const
{
    message.setDelayedReply(true);
    m_bus.send(message.createErrorReply(error, why));
}

void WindowRequests::open(const QVariantMap &platformData, const QDBusMessage &message)
{
    // Past its last window the program is on its way out: a window opened
    // now would close with it.
    if (m_closed) {
        refuse(message, QLatin1String(quittingError), QStringLiteral("TovraCalc is quitting"));
        return;
    }
    // Answered before the window is made, so a caller waiting for the
    // answer is never kept by the work of opening it.
    message.setDelayedReply(true);
    m_bus.send(message.createReply());
    QTimer::singleShot(0, this, [openWindow = m_openWindow, platformData] { openWindow(platformData); });
}

void WindowRequests::Offer(const QVariantMap &platformData, const QDBusMessage &message)
{
    if (m_closed) {
        refuse(message, QLatin1String(quittingError), QStringLiteral("TovraCalc is quitting"));
        return;
    }
    const QString caller = message.service();
    if (!m_offers.contains(caller) && !makeRoomForAnOffer()) {
        refuse(message, QLatin1String(busyError), QStringLiteral("Too many launches at once"));
        return;
    }
    // Only the tokens are kept, so what waits is small whatever was sent.
    WaitingOffer &offer = m_offers[caller];
    offer = WaitingOffer{launchTokens(platformData), std::make_shared<QEventLoopLocker>()};
    QTimer::singleShot(offerLifetime, this,
                       [this, caller, keepAlive = std::weak_ptr<QEventLoopLocker>(offer.keepAlive)] {
                           const auto waiting = m_offers.find(caller);
                           if (waiting != m_offers.end() && waiting->keepAlive == keepAlive.lock()) {
                               waiting->keepAlive.reset();
                           }
                       });
    message.setDelayedReply(true);
    m_bus.send(message.createReply());
}

// An offer whose caller has left the bus is never confirmed: those go
// when there is no room, found with one question to the bus.
bool WindowRequests::makeRoomForAnOffer()
{
    if (m_offers.size() < maxOffers) {
        return true;
    }
    const QDBusReply<QStringList> connected = m_bus.interface()->registeredServiceNames();
    if (!connected.isValid()) {
        return false;
    }
    const QSet<QString> present(connected.value().cbegin(), connected.value().cend());
    m_offers.removeIf([&present](const auto &waiting) { return !present.contains(waiting.key()); });
    return m_offers.size() < maxOffers;
}

void WindowRequests::Confirm(const QDBusMessage &message)
{
    const auto waiting = m_offers.find(message.service());
    if (waiting == m_offers.end()) {
        return;
    }
    const WaitingOffer offer = *waiting;
    m_offers.erase(waiting);
    // Opened before the offer lets go of the program, which then has a window.
    m_openWindow(offer.launchTokens);
}

} // namespace tovracalc

#include "window_requests.moc"
