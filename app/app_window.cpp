#include "app/app_window.h"

#include "app/window_controls.h"
#include "ui/content_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

namespace tovracalc {

namespace {

constexpr QPoint controlsInset{10, 10};
// A new window steps this far from the one it came from, so it never hides
// it exactly; past the screen's edge the cascade starts again at its corner.
constexpr QPoint cascadeStep{30, 30};

QPoint cascadedFrom(const QWidget &origin)
{
    const QRect available = origin.screen()->availableGeometry();
    QRect next = origin.frameGeometry().translated(cascadeStep);
    if (!available.contains(next)) {
        next.moveTopLeft(available.topLeft());
    }
    return next.topLeft();
}

// The desktop's quit keys; Qt's fallback key scheme (Windows') has none, and
// a Linux program quits on Ctrl+Q whatever the platform plugin says.
QList<QKeySequence> quitKeys()
{
    const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    return keys.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Q)} : keys;
}

} // namespace

AppWindow::AppWindow(QWidget *parent)
    : QMainWindow(parent, Qt::FramelessWindowHint), m_contentView(new ContentView(this))
{
    setWindowTitle(QStringLiteral("TovraCalc"));
    setFixedSize(fixedSize);

    setCentralWidget(m_contentView);

    // Made after the content, so Tab reaches them after the calculator's controls.
    auto *controls = new WindowControls(this);
    controls->move(controlsInset);
    controls->raise();

    m_contentView->setFocus();

    addWindowKeys(this);
    connect(m_contentView, &ContentView::noticeOpened, this, &AppWindow::addWindowKeys);
}

// A notice is a window of its own, so the window's keys go on each of its
// notices too: they act on the window from there as well.
void AppWindow::addWindowKeys(QWidget *target)
{
    connect(new QShortcut(QKeySequence::New, target), &QShortcut::activated, this,
            [this] { openWindow(this); });
    connect(new QShortcut(QKeySequence::Close, target), &QShortcut::activated, this, &QWidget::close);
    auto *quit = new QShortcut(target);
    quit->setKeys(quitKeys());
    // Qt closes the notices first, so that no window is blocked when its turn comes.
    connect(quit, &QShortcut::activated, this, &QApplication::closeAllWindows);
}

// A window activated while its notice is open (clicked, chosen with Alt+Tab
// or the taskbar, or activated by the window manager) hands the activation on
// to the notice: it comes to the front and takes the keys, which the window
// it blocks would only drop.
bool AppWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        for (QDialog *notice : m_contentView->findChildren<QDialog *>()) {
            if (notice->isVisible()) {
                notice->raise();
                notice->activateWindow();
            }
        }
    }
    return QMainWindow::event(event);
}

ContentView *AppWindow::contentView() const
{
    return m_contentView;
}

void AppWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_drag.press(event->globalPosition());
        event->accept();
        return;
    }
    QMainWindow::mousePressEvent(event);
}

void AppWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons().testFlag(Qt::LeftButton) && windowHandle() != nullptr &&
        m_drag.move(*windowHandle(), event->globalPosition())) {
        event->accept();
        return;
    }
    QMainWindow::mouseMoveEvent(event);
}

void AppWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_drag.release();
    }
    QMainWindow::mouseReleaseEvent(event);
}

void AppWindow::closeEvent(QCloseEvent *event)
{
    for (QDialog *notice : m_contentView->findChildren<QDialog *>()) {
        notice->close();
    }
    QMainWindow::closeEvent(event);
}

AppWindow *openWindow(const QWidget *origin)
{
    auto *window = new AppWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (origin != nullptr) {
        window->move(cascadedFrom(*origin));
    }
    window->show();
    // The first window leaves activating it to the window manager, as a
    // program being launched should; one opened from another takes over.
    if (origin != nullptr) {
        window->activateWindow();
    }
    return window;
}

} // namespace tovracalc
