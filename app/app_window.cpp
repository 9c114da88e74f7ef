#include "app/app_window.h"

#include "app/window_controls.h"
#include "ui/content_view.h"

#include <QMouseEvent>
#include <QShortcut>
#include <QWindow>

namespace tovracalc {

namespace {

constexpr QPoint controlsInset{10, 10};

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

    for (const auto key : {Qt::CTRL | Qt::Key_Q, Qt::CTRL | Qt::Key_W}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

ContentView *AppWindow::contentView() const
{
    return m_contentView;
}

void AppWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QMainWindow::mousePressEvent(event);
}

} // namespace tovracalc
