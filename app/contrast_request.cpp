#include "app/contrast_request.h"

#include "app/portal_settings.h"

namespace tovracalc {

namespace {

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString contrastKey = QStringLiteral("contrast");
const QString gnomeGroup = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString gnomeKey = QStringLiteral("high-contrast");

template<typename Type>
bool holds(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Type>();
}

} // namespace

ContrastRequest::ContrastRequest(const QDBusConnection &bus, QObject *parent)
    : QObject(parent),
      m_portal(new PortalSettings(bus, {{appearanceGroup, contrastKey}, {gnomeGroup, gnomeKey}}, this))
{
    connect(m_portal, &PortalSettings::said, this, &ContrastRequest::take);
}

bool ContrastRequest::asked() const
{
    return m_appearance || m_gnome;
}

// contrast is a u, 1 for higher contrast and 0 for no preference; GNOME's
// switch is a b. A 1 of another type, or a string that reads as true, is
// not the portal's word, and is no request.
void ContrastRequest::take(const QString &group, const QString &key, const QVariant &value)
{
    const bool before = asked();
    if (group == appearanceGroup && key == contrastKey) {
        m_appearance = holds<uint>(value) && value.toUInt() == 1;
    } else if (group == gnomeGroup && key == gnomeKey) {
        m_gnome = holds<bool>(value) && value.toBool();
    }
    if (asked() != before) {
        emit changed(asked());
    }
}

} // namespace tovracalc
