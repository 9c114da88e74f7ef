// Whether the desktop asks for higher contrast, as its settings portal tells
// it (app/portal_settings.h): the freedesktop appearance setting "contrast",
// or GNOME's high-contrast switch, which GNOME 43's portal gives in place of
// it. Read at start, or once a portal appears, and then followed as the
// portal reports changes. Only the types the portal documents are read: a
// value of any other type asks for nothing. Without a session bus or a
// portal on it, nothing is asked for and nothing is said.
#pragma once

#include <QDBusConnection>
#include <QObject>

namespace tovracalc {

class PortalSettings;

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
    void take(const QString &group, const QString &key, const QVariant &value);

    PortalSettings *m_portal;
    bool m_appearance = false; // org.freedesktop.appearance contrast = 1, a u
    bool m_gnome = false;      // org.gnome.desktop.a11y.interface high-contrast = true, a b
};

} // namespace tovracalc
