// Whether the desktop asks for higher contrast, as its settings portal
// (org.freedesktop.portal.Settings on the session bus) tells it: the
// freedesktop appearance setting "contrast", or GNOME's high-contrast switch,
// which GNOME 43's portal gives in place of it. Read once at start and then
// followed as the portal reports changes. The portal is only ever asked
// without waiting, and never started for it: without a session bus or a
// portal on it, nothing is asked for and nothing is said.
#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusVariant;

namespace tovracalc {

class ContrastRequest : public QObject
{
    Q_OBJECT

public:
    // Starts asking at once, on bus.
    explicit ContrastRequest(const QDBusConnection &bus, QObject *parent = nullptr);

    bool asked() const;

signals:
    void changed(bool asked);

private:
    void readAll();
    void read(const QString &group, const QString &key);
    void take(const QString &group, const QString &key, const QVariant &value);

    QDBusConnection m_bus;
    bool m_appearance = false; // org.freedesktop.appearance contrast = 1
    bool m_gnome = false;      // org.gnome.desktop.a11y.interface high-contrast = true
};

} // namespace tovracalc
