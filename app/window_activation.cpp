#include "app/window_activation.h"

#include "app/app_window.h"
#include "app/launch_token.h"
#include "app/x11_connection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QTimer>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include "xdg-activation-v1-client.h"
#include <wayland-client.h>

#include <cstring>

namespace tovracalc {

namespace {

// Qt's X11 platform ends the launcher's startup notification with this id
// once its next window is mapped; other platforms have no such function.
void setStartupId(const QByteArray &startupId)
{
    using SetStartupId = void (*)(const char *);
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (native == nullptr) {
        return;
    }
    // Qt hands it out as a generic function; void (*)() converts to any other.
    const auto function =
        reinterpret_cast<void (*)()>(native->nativeResourceFunctionForIntegration("setstartupid"));
    if (function != nullptr) {
        reinterpret_cast<SetStartupId>(function)(startupId.constData());
    }
}

// Marks the next window whose X11 window is made, before it is mapped, with
// the launch's startup id (_NET_STARTUP_ID), by which the window manager
// ties it to that launch and its time, for the focus; Qt sets no such
// property itself.
class MarkWithStartupId : public QObject
{
    Q_OBJECT

public:
    MarkWithStartupId(xcb_connection_t *connection, QByteArray startupId)
        : QObject(qApp), m_connection(connection), m_startupId(std::move(startupId))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        if (window != nullptr && event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            xcb_change_property(
                m_connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                internAtom(m_connection, "_NET_STARTUP_ID"), internAtom(m_connection, "UTF8_STRING"), 8,
                static_cast<uint32_t>(m_startupId.size()), m_startupId.constData());
            qApp->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    xcb_connection_t *m_connection;
    QByteArray m_startupId;
};

void startAsLaunched(const QByteArray &startupId)
{
    if (xcb_connection_t *connection = x11Connection()) {
        new MarkWithStartupId(connection, startupId);
        setStartupId(startupId);
    }
}

void bindActivation(void *data, wl_registry *registry, uint32_t name, const char *interface,
                    uint32_t /*version*/)
{
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
        *static_cast<xdg_activation_v1 **>(data) = static_cast<xdg_activation_v1 *>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
    }
}

void ignoreRemoval(void * /*data*/, wl_registry * /*registry*/, uint32_t /*name*/)
{}

constexpr wl_registry_listener registryListener{bindActivation, ignoreRemoval};

// Hands the token to the compositor with xdg_activation_v1.activate for the
// window's surface. Qt 6.4's Wayland platform has no public way to do this,
// so the program binds the protocol itself on Qt's connection, on an event
// queue of its own so Qt's event thread never sees these objects.
void activateOnWayland(QWindow &window, const QByteArray &token)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (native == nullptr) {
        return;
    }
    auto *display = static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"));
    auto *surface = static_cast<wl_surface *>(native->nativeResourceForWindow("surface", &window));
    if (display == nullptr || surface == nullptr) {
        return;
    }
    wl_event_queue *queue = wl_display_create_queue(display);
    auto *ownDisplay = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(ownDisplay), queue);
    wl_registry *registry = wl_display_get_registry(ownDisplay);
    xdg_activation_v1 *activation = nullptr;
    wl_registry_add_listener(registry, &registryListener, &activation);
    wl_display_roundtrip_queue(display, queue);
    if (activation != nullptr) {
        xdg_activation_v1_activate(activation, token.constData(), surface);
        xdg_activation_v1_destroy(activation);
    }
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(ownDisplay);
    wl_display_flush(display);
    wl_event_queue_destroy(queue);
}

// A compositor activates only a mapped window: one that has shown its first
// frame, which Qt commits while it handles the window's first exposure.
class ActivateOnceShown : public QObject
{
    Q_OBJECT

public:
    ActivateOnceShown(QWindow &window, QByteArray token)
        : QObject(&window), m_window(&window), m_token(std::move(token))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()) {
            m_window->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                activateOnWayland(*m_window, m_token);
                deleteLater();
            });
        }
        return false;
    }

private:
    QWindow *m_window;
    QByteArray m_token;
};

// The token platform-data gives under key; empty when it gives none, or
// one that is not well formed, which is ignored with a line on stderr.
QByteArray tokenEntry(const QVariantMap &platformData, const char *key)
{
    const QVariant value = platformData.value(QLatin1String(key));
    if (!value.isValid()) {
        return {};
    }
    const QByteArray token = value.typeId() == QMetaType::QString ? value.toString().toUtf8() : QByteArray();
    if (!isWellFormedLaunchToken(token)) {
        qWarning("tovracalc: ignoring a request's %s: not a text of up to %lld bytes of printable ASCII", key,
                 static_cast<long long>(maxLaunchTokenLength));
        return {};
    }
    return token;
}

} // namespace

AppWindow *openRequestedWindow(const QVariantMap &platformData)
{
    if (const QByteArray startupId = tokenEntry(platformData, "desktop-startup-id"); !startupId.isEmpty()) {
        startAsLaunched(startupId);
    }
    AppWindow *window = openWindow();
    if (const QByteArray token = tokenEntry(platformData, "activation-token");
        !token.isEmpty() && window->windowHandle() != nullptr) {
        new ActivateOnceShown(*window->windowHandle(), token);
    }
    return window;
}

QVariantMap launchTokens(const QVariantMap &platformData)
{
    QVariantMap tokens;
    for (const char *key : {"desktop-startup-id", "activation-token"}) {
        if (const QByteArray token = tokenEntry(platformData, key); !token.isEmpty()) {
            tokens.insert(QLatin1String(key), QString::fromLatin1(token));
        }
    }
    return tokens;
}

} // namespace tovracalc

#include "window_activation.moc"
