#include "app/contrast_request.h"

#include <QDBusAbstractInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace tovracalc {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
constexpr char settingsInterface[] = "org.freedesktop.portal.Settings";
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString contrastKey = QStringLiteral("contrast");
const QString gnomeGroup = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString gnomeKey = QStringLiteral("high-contrast");

// The portal's Settings interface, for its SettingChanged signal alone. It
// names no service, so that Qt asks the bus for no name's owner, a call it
// would wait for; the signal is told apart by its path, interface and
// arguments instead.
class SettingsSignal : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    SettingsSignal(const QDBusConnection &bus, QObject *parent)
        : QDBusAbstractInterface(QString(), portalPath, settingsInterface, bus, parent)
    {}

signals:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

// The portal's Read wraps the value in one variant more than it declares;
// newer portals' ReadOne does not. Either is unwrapped here.
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

} // namespace

ContrastRequest::ContrastRequest(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{
    if (!m_bus.isConnected()) {
        return;
    }
    // Qt D-Bus finds a signal's argument types by their names, which a type
    // has only once registered: without it the relay would not be set up.
    qRegisterMetaType<QDBusVariant>();
    connect(new SettingsSignal(m_bus, this), &SettingsSignal::SettingChanged, this,
            [this](const QString &group, const QString &key, const QDBusVariant &value) {
                take(group, key, value.variant());
            });
    // A portal that starts after the program is asked once it is there.
    auto *appearing =
        new QDBusServiceWatcher(portalService, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(appearing, &QDBusServiceWatcher::serviceRegistered, this, &ContrastRequest::readAll);
    readAll();
}

bool ContrastRequest::asked() const
{
    return m_appearance || m_gnome;
}

void ContrastRequest::readAll()
{
    read(appearanceGroup, contrastKey);
    read(gnomeGroup, gnomeKey);
}

void ContrastRequest::read(const QString &group, const QString &key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, QLatin1String(settingsInterface), QStringLiteral("Read"));
    call << group << key;
    // Not started for this: a desktop that has a portal has it running.
    call.setAutoStartService(false);
    auto *reply = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(reply, &QDBusPendingCallWatcher::finished, this,
            [this, group, key](QDBusPendingCallWatcher *done) {
                const QDBusPendingReply<QDBusVariant> value = *done;
                // No portal, an older one without the key, or another error: no request.
                if (value.isValid()) {
                    take(group, key, value.value().variant());
                }
                done->deleteLater();
            });
}

void ContrastRequest::take(const QString &group, const QString &key, const QVariant &value)
{
    const bool before = asked();
    const QVariant setting = unwrapped(value);
    if (group == appearanceGroup && key == contrastKey) {
        m_appearance = setting.toUInt() == 1;
    } else if (group == gnomeGroup && key == gnomeKey) {
        m_gnome = setting.toBool();
    }
    if (asked() != before) {
        emit changed(asked());
    }
}

} // namespace tovracalc

#include "contrast_request.moc"
