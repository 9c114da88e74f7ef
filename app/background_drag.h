// Dragging a frameless window by its background, as by a title bar: the
// move is handed to the window manager or compositor once the pointer has
// travelled the desktop's drag distance, so a click never moves the window.
#pragma once

#include <QPointF>
#include <QPointer>
#include <QWindow>

#include <optional>

namespace tovracalc {

class BackgroundDrag
{
public:
    // Positions are global, in Qt's device-independent pixels.
    void press(const QPointF &at);
    // True while the drag is the program's, before the move is handed on.
    bool move(QWindow &window, const QPointF &at);
    void release();

private:
    std::optional<QPointF> m_pressedAt;
    QPointer<QWindow> m_handedOn;
};

} // namespace tovracalc
