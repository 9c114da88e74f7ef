// What the desktop's settings portal (org.freedesktop.portal.Settings at
// /org/freedesktop/portal/desktop on the session bus) says of a few
// settings, heard from the portal alone: the connection that owns
// org.freedesktop.portal.Desktop. Each setting is read whenever an owner
// appears and followed through the owner's SettingChanged; every other
// client of the bus may send the same signal, and is not heard. Nothing
// here waits: neither for the bus nor for the portal, which may answer as
// late as it likes, and is never started for it.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QDBusAbstractInterface;
class QDBusPendingCallWatcher;
class QDBusVariant;

namespace tovracalc {

struct PortalSetting
{
    QString group; // the portal's namespace, such as org.freedesktop.appearance
    QString key;
};

class PortalSettings : public QObject
{
    Q_OBJECT

public:
    // Starts asking at once, on bus.
    PortalSettings(const QDBusConnection &bus, std::vector<PortalSetting> settings,
                   QObject *parent = nullptr);
    ~PortalSettings() override;

signals:
    // The portal's newest word on one of the settings: its value as the
    // portal sent it, of whatever type, or none where the portal answered a
    // read with an error (it has no such setting, for one). A reply to a read
    // that a SettingChanged, or a new owner, has overtaken is not its word.
    void said(const QString &group, const QString &key, const QVariant &value);

private:
    void askForTheOwner();
    void ownerIs(const QString &owner);
    void read(std::size_t setting);
    void readAnswered(std::size_t setting, QDBusPendingCallWatcher *reply);
    void heard(const QString &group, const QString &key, const QDBusVariant &value);

    QDBusConnection m_bus;
    QString m_owner; // the portal's unique name on the bus; empty while it has none, or before it is known
    std::unique_ptr<QDBusAbstractInterface> m_changes; // the owner's SettingChanged
    std::vector<PortalSetting> m_settings;
    std::vector<std::unique_ptr<QDBusPendingCallWatcher>>
        m_reads; // each setting's read, while one is unanswered
};

} // namespace tovracalc
