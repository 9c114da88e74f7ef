#include "app/accessibility_guard.h"

#include "app/atspi_calls.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QPointer>
#include <QRect>

namespace tovracalc {

namespace {

// Qt's bridge connects to the accessibility bus under this name and serves
// every accessible object below this path, as one virtual object
// (dbusconnection.cpp and qspiaccessiblebridge.cpp in Qt's
// src/gui/accessible/linux, 6.4 to 6.8).
constexpr QLatin1String bridgeConnection("a11y");
constexpr QLatin1String objectsPath("/org/a11y/atspi/accessible");

class BridgeGuard : public QDBusVirtualObject
{
public:
    explicit BridgeGuard(QDBusVirtualObject *bridge) : QDBusVirtualObject(bridge), m_bridge(bridge)
    {}

    QString introspect(const QString &path) const override
    {
        return m_bridge != nullptr ? m_bridge->introspect(path) : QString();
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (m_bridge == nullptr) {
            return false;
        }
        const std::optional<atspi::Call> call = atspi::readableCall(message);
        if (!call) {
            return refuse(message, connection, QDBusError::InvalidArgs,
                          QStringLiteral("the arguments are not the ones this call takes"));
        }
        QAccessibleInterface *accessible = atspi::accessibleAt(message.path());
        if (accessible == nullptr) {
            return m_bridge->handleMessage(message, connection);
        }
        if (call->interface == QLatin1String(atspi::editableTextInterface)) {
            if (accessible->editableTextInterface() == nullptr) {
                return refuse(message, connection, QDBusError::NotSupported,
                              QStringLiteral("this object's text cannot be edited"));
            }
            if (call->function == QLatin1String("InsertText")) {
                return insertText(accessible, message, connection);
            }
        }
        if (call->interface == QLatin1String(atspi::textInterface) &&
            call->function == QLatin1String("GetRangeExtents") && accessible->textInterface() != nullptr) {
            return answerRangeExtents(accessible, message, connection);
        }
        return m_bridge->handleMessage(message, connection);
    }

private:
    static bool refuse(const QDBusMessage &message, const QDBusConnection &connection,
                       QDBusError::ErrorType type, const QString &why)
    {
        connection.send(message.createErrorReply(type, why));
        return true;
    }

    // Inserts the text the caller gave, never more: the bridge would pad it
    // to the length given with uninitialised memory.
    static bool insertText(QAccessibleInterface *accessible, const QDBusMessage &message,
                           const QDBusConnection &connection)
    {
        const QList<QVariant> arguments = message.arguments();
        const QString text = atspi::insertedText(arguments.at(1).toString(), arguments.at(2).toInt());
        accessible->editableTextInterface()->insertText(arguments.at(0).toInt(), text);
        return connection.send(message.createReply(true));
    }

    // Measures the range within the text: the bridge would walk every offset
    // the caller names, up to INT_MAX and past it.
    static bool answerRangeExtents(QAccessibleInterface *accessible, const QDBusMessage &message,
                                   const QDBusConnection &connection)
    {
        const QList<QVariant> arguments = message.arguments();
        const std::optional<QRect> extents = atspi::rangeExtents(
            accessible, arguments.at(0).toInt(), arguments.at(1).toInt(), arguments.at(2).toUInt());
        if (!extents) {
            return refuse(message, connection, QDBusError::InvalidArgs,
                          QStringLiteral("unknown coordinate type"));
        }
        return connection.send(message.createReply(
            QList<QVariant>{extents->x(), extents->y(), extents->width(), extents->height()}));
    }

    QPointer<QDBusVirtualObject> m_bridge;
};

// Once the bridge serves its objects, has the guard serve them instead and
// hand them what it lets through. Does nothing while the bridge has no
// connection or serves nothing, and when the guard is already there.
void standInFrontOfBridge()
{
    QDBusConnection bus(bridgeConnection);
    auto *bridge = qobject_cast<QDBusVirtualObject *>(bus.objectRegisteredAt(objectsPath));
    if (!bus.isConnected() || bridge == nullptr || dynamic_cast<BridgeGuard *>(bridge) != nullptr) {
        return;
    }
    auto *guard = new BridgeGuard(bridge);
    bus.unregisterObject(objectsPath);
    if (!bus.registerVirtualObject(objectsPath, guard, QDBusConnection::SubPath)) {
        delete guard;
        bus.registerVirtualObject(objectsPath, bridge, QDBusConnection::SubPath);
    }
}

void standInFrontOfBridgeSoon()
{
    // The bridge registers its object after it has told the observers that
    // accessibility is on.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &standInFrontOfBridge, Qt::QueuedConnection);
}

} // namespace

AccessibilityGuard::AccessibilityGuard(QObject *parent) : QObject(parent)
{
    QAccessible::installActivationObserver(this);
    if (QAccessible::isActive()) {
        standInFrontOfBridgeSoon();
    }
}

AccessibilityGuard::~AccessibilityGuard()
{
    QAccessible::removeActivationObserver(this);
}

void AccessibilityGuard::accessibilityActiveChanged(bool active)
{
    if (active) {
        standInFrontOfBridgeSoon();
    }
}

} // namespace tovracalc
