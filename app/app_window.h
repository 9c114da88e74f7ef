// The program's windows: each fixed at 400 x 500, without a title bar,
// showing its own ContentView edge to edge with small window controls over
// its corner. Every window is a calculator of its own; nothing is shared.
#pragma once

#include "app/background_drag.h"

#include <QMainWindow>

namespace tovracalc {

class ContentView;

// A main window, so assistive technology announces it as the application's frame.
class AppWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit AppWindow(QWidget *parent = nullptr);

    ContentView *contentView() const;

    static constexpr QSize fixedSize{400, 500};

protected:
    bool event(QEvent *event) override;
    // Dragging the bare background moves the window, as a title bar would;
    // a click there does nothing.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The window's notices go with it.
    void closeEvent(QCloseEvent *event) override;

private:
    // Ctrl+N, Ctrl+W and the quit keys, pressed in target, act on this window.
    void addWindowKeys(QWidget *target);

    ContentView *m_contentView;
    BackgroundDrag m_drag;
};

// Opens a new calculator window with every default, its focus in its amount
// field. With an origin it becomes the active window and opens offset from
// the origin, on its screen, where the window manager leaves placement to
// the program. The window deletes itself, view and state, once closed.
AppWindow *openWindow(const QWidget *origin = nullptr);

} // namespace tovracalc
