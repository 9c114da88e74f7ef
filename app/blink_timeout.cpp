#include "app/blink_timeout.h"

#include <QApplication>
#include <QEvent>
#include <QStyleHints>

namespace tovracalc {

BlinkTimeout::BlinkTimeout(std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), m_flashTime(QGuiApplication::styleHints()->cursorFlashTime())
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(timeout);
    connect(&m_timer, &QTimer::timeout, this, &BlinkTimeout::stopBlinking);
    QCoreApplication::instance()->installEventFilter(this);
    m_timer.start();
}

bool BlinkTimeout::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        if (QApplication::cursorFlashTime() != m_flashTime) {
            QApplication::setCursorFlashTime(m_flashTime);
        }
        m_timer.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void BlinkTimeout::stopBlinking()
{
    QApplication::setCursorFlashTime(0);
}

} // namespace tovracalc
