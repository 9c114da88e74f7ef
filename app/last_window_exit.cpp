#include "app/last_window_exit.h"

#include "app/app_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QVersionNumber>

#include <algorithm>

namespace tovracalc {

namespace {

// Every close that reaches a calculator window is accepted (AppWindow's
// closeEvent takes its notices along), and one that its open notice blocks
// never reaches it: a close seen here is one Qt is about to carry out.
bool isTheLastWindowShown(const QObject *watched)
{
    const auto *closing = qobject_cast<const AppWindow *>(watched);
    if (closing == nullptr || !closing->isVisible()) {
        return false;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.begin(), windows.end(), [closing](const QWidget *window) {
        return window != closing && window->isVisible() && qobject_cast<const AppWindow *>(window) != nullptr;
    });
}

} // namespace

bool hidingAWindowMayCrash()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           QLibraryInfo::version() < QVersionNumber(6, 4, 3);
}

LastWindowExit::LastWindowExit(QCoreApplication &application, std::function<void()> end)
    : m_end(std::move(end))
{
    application.installEventFilter(this);
}

// Application-wide, so that it sees the close before the window does: the
// window's own handling already hides its notices.
bool LastWindowExit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && isTheLastWindowShown(watched)) {
        m_end();
    }
    return false;
}

} // namespace tovracalc
