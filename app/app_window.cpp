#include "app/app_window.h"

#include "app/window_controls.h"
#include "ui/content_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyleHints>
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

// Quitting closes every calculator window, each with its notices. Qt's
// closeAllWindows would stop at the first window that a notice blocks.
void closeEveryWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<AppWindow *>(widget)) {
            window->close();
        }
    }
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

    connect(new QShortcut(QKeySequence::New, this), &QShortcut::activated, this,
            [this] { openWindow(this); });
    connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this, &QWidget::close);
    auto *quit = new QShortcut(this);
    quit->setKeys(quitKeys());
    connect(quit, &QShortcut::activated, this, &closeEveryWindow);
}

ContentView *AppWindow::contentView() const
{
    return m_contentView;
}

void AppWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressedAt = event->globalPosition().toPoint();
        event->accept();
        return;
    }
    QMainWindow::mousePressEvent(event);
}

// The move starts only once the pointer has travelled a drag's distance: a
// move started on the press itself and ended by a quick release before the
// window manager took over left an X11 window manager moving the window with
// no button held, and taking the keys. The window manager or compositor
// moves the window on from where the pointer is then.
void AppWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressedAt || !event->buttons().testFlag(Qt::LeftButton) || windowHandle() == nullptr) {
        QMainWindow::mouseMoveEvent(event);
        return;
    }
    const QPoint travel = event->globalPosition().toPoint() - *m_pressedAt;
    if (travel.manhattanLength() >= QGuiApplication::styleHints()->startDragDistance()) {
        m_pressedAt.reset();
        windowHandle()->startSystemMove();
    }
    event->accept();
}

void AppWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressedAt.reset();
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
