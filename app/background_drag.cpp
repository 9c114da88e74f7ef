#include "app/background_drag.h"

#include "app/x11_connection.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace tovracalc {

namespace {

// _NET_WM_MOVERESIZE's directions, as Extended Window Manager Hints number them.
constexpr uint32_t moveDirection = 8;
constexpr uint32_t cancelDirection = 11;
// Its source indication: a normal application.
constexpr uint32_t fromApplication = 1;

xcb_window_t rootWindow(const QWindow &window)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    void *root = native != nullptr ? native->nativeResourceForScreen("rootwindow", window.screen()) : nullptr;
    return static_cast<xcb_window_t>(reinterpret_cast<quintptr>(root));
}

void sendMoveResize(xcb_connection_t *connection, const QWindow &window, QPoint at, uint32_t direction)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = internAtom(connection, "_NET_WM_MOVERESIZE");
    message.data.data32[0] = static_cast<uint32_t>(at.x());
    message.data.data32[1] = static_cast<uint32_t>(at.y());
    message.data.data32[2] = direction;
    message.data.data32[3] = XCB_BUTTON_INDEX_1;
    message.data.data32[4] = fromApplication;
    xcb_send_event(connection, 0, rootWindow(window),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

// Where a global position lies on the X screen, in the server's pixels. The
// window has not moved since the press, so the server can translate the
// point from the window's own pixels, which are Qt's scaled by the window's
// ratio; Qt's own mapping to screen pixels is not public.
std::optional<QPoint> nativeRootPosition(xcb_connection_t *connection, const QWindow &window,
                                         const QPointF &at)
{
    const QPointF local = QPointF(window.mapFromGlobal(at.toPoint())) * window.devicePixelRatio();
    const auto cookie = xcb_translate_coordinates(connection, static_cast<xcb_window_t>(window.winId()),
                                                  rootWindow(window), static_cast<int16_t>(qRound(local.x())),
                                                  static_cast<int16_t>(qRound(local.y())));
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(connection, cookie, nullptr), &std::free);
    if (!reply) {
        return std::nullopt;
    }
    return QPoint(reply->dst_x, reply->dst_y);
}

// Qt's own startSystemMove tells an X11 window manager that the move starts
// where the pointer is now, past the drag distance, and the window then
// trails the pointer by that distance. Told the point where the button went
// down, the window manager keeps the spot grabbed under the pointer.
// Wayland's move request carries no point: there the compositor moves the
// window on from where the pointer is.
void startMove(QWindow &window, const QPointF &pressedAt)
{
    xcb_connection_t *connection = x11Connection();
    const std::optional<QPoint> root =
        connection != nullptr ? nativeRootPosition(connection, window, pressedAt) : std::nullopt;
    if (!root) {
        window.startSystemMove();
        return;
    }
    // The window manager can take the pointer only once the program lets it go.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    sendMoveResize(connection, window, *root, moveDirection);
}

} // namespace

void BackgroundDrag::press(const QPointF &at)
{
    m_pressedAt = at;
    m_handedOn.clear();
}

bool BackgroundDrag::move(QWindow &window, const QPointF &at)
{
    if (!m_pressedAt) {
        return false;
    }
    if ((at - *m_pressedAt).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance()) {
        startMove(window, *m_pressedAt);
        m_pressedAt.reset();
        m_handedOn = &window;
    }
    return true;
}

// A release that reaches the program after the move was handed on came
// before the window manager took the pointer: left alone, it would go on
// moving the window with no button held. Qt's own move is called off the
// same way.
void BackgroundDrag::release()
{
    m_pressedAt.reset();
    if (xcb_connection_t *connection = x11Connection(); connection != nullptr && m_handedOn != nullptr) {
        sendMoveResize(connection, *m_handedOn, {}, cancelDirection);
    }
    m_handedOn.clear();
}

} // namespace tovracalc
