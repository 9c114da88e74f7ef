#include "app/portal_settings.h"

#include <QDBusAbstractInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <limits>

namespace tovracalc {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
constexpr char settingsInterface[] = "org.freedesktop.portal.Settings";

// libdbus's DBUS_TIMEOUT_INFINITE: a read waits for the portal's answer for
// as long as the portal takes. A portal that is slow, or stopped a while,
// still has its say once it answers; and one that leaves the bus meanwhile
// ends the call with an error from the bus.
constexpr int noTimeout = std::numeric_limits<int>::max();

// The portal's Settings interface, for its SettingChanged signal alone, as
// the one connection that owns the portal's name sends it. Named by that
// connection's unique name, the bus passes on no other sender's signal that
// is sent to everyone, and Qt drops one sent to the program alone; a
// well-known name would have Qt ask the bus for its owner, and wait.
class SettingsSignal : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    SettingsSignal(const QDBusConnection &bus, const QString &owner)
        : QDBusAbstractInterface(owner, portalPath, settingsInterface, bus, nullptr)
    {}

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

// The portal's Read wraps the value in one variant more than it declares;
// a portal that does not is read as well. One variant is taken off at most:
// a value wrapped deeper is of no type the portal documents.
QVariant readValue(const QDBusPendingReply<QDBusVariant> &reply)
{
    if (!reply.isValid()) {
        return {};
    }
    const QVariant value = reply.value().variant();
    return value.metaType() == QMetaType::fromType<QDBusVariant>() ? value.value<QDBusVariant>().variant()
                                                                   : value;
}

} // namespace

PortalSettings::PortalSettings(const QDBusConnection &bus, std::vector<PortalSetting> settings,
                               QObject *parent)
    : QObject(parent), m_bus(bus), m_settings(std::move(settings)), m_reads(m_settings.size())
{
    if (!m_bus.isConnected()) {
        return;
    }
    // Qt D-Bus finds a signal's argument types by their names, which a type
    // has only once registered: without it the relay would not be set up.
    qRegisterMetaType<QDBusVariant>();
    // The bus's own signal, which Qt takes from the bus alone.
    auto *owner =
        new QDBusServiceWatcher(portalService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) { ownerIs(newOwner); });
    // Asked once the signal is set up: the bus answers a connection's calls
    // in order, so an owner change after its answer comes after it.
    askForTheOwner();
}

PortalSettings::~PortalSettings() = default;

void PortalSettings::askForTheOwner()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    call << portalService;
    auto *reply = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(reply, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        const QDBusPendingReply<QString> owner = *done;
        // No owner is an error reply: no portal, then.
        ownerIs(owner.isValid() ? owner.value() : QString());
        done->deleteLater();
    });
}

void PortalSettings::ownerIs(const QString &owner)
{
    if (owner == m_owner) {
        return;
    }
    m_owner = owner;
    // What the owner before says, or answers, is not this one's word.
    m_changes.reset();
    for (auto &pending : m_reads) {
        pending.reset();
    }
    if (m_owner.isEmpty()) {
        return;
    }
    // Followed before it is read: the bus takes the match for its signal
    // before it passes on the reads, so no change after their answers is
    // missed.
    auto changes = std::make_unique<SettingsSignal>(m_bus, m_owner);
    connect(changes.get(), &SettingsSignal::SettingChanged, this, &PortalSettings::heard);
    m_changes = std::move(changes);
    for (std::size_t setting = 0; setting < m_settings.size(); ++setting) {
        read(setting);
    }
}

void PortalSettings::read(std::size_t setting)
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_owner, portalPath, QLatin1String(settingsInterface),
                                                       QStringLiteral("Read"));
    call << m_settings[setting].group << m_settings[setting].key;
    // Dropping the watcher, for a newer word, cancels the call.
    m_reads[setting] = std::make_unique<QDBusPendingCallWatcher>(m_bus.asyncCall(call, noTimeout));
    connect(m_reads[setting].get(), &QDBusPendingCallWatcher::finished, this,
            [this, setting](QDBusPendingCallWatcher *reply) { readAnswered(setting, reply); });
}

void PortalSettings::readAnswered(std::size_t setting, QDBusPendingCallWatcher *reply)
{
    // It is deleted once its signal is out.
    m_reads[setting].release()->deleteLater();
    emit said(m_settings[setting].group, m_settings[setting].key, readValue(*reply));
}

void PortalSettings::heard(const QString &group, const QString &key, const QDBusVariant &value)
{
    for (std::size_t setting = 0; setting < m_settings.size(); ++setting) {
        if (m_settings[setting].group == group && m_settings[setting].key == key) {
            // The answer to a read still on its way would be older than this.
            m_reads[setting].reset();
            emit said(group, key, value.variant());
        }
    }
}

} // namespace tovracalc

#include "portal_settings.moc"
