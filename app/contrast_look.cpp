#include "app/contrast_look.h"

#include "ui/contrast.h"

#include <QApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QTimer>

// Why the palette is set this way. Qt's styles keep what they paint in
// QPixmapCache under a key that includes the palette's cacheKey(), and Qt
// 6.4 keeps every such key in the cache's index until the same key is asked
// for again, long after its picture has gone. Setting the application
// palette makes a new palette object, and a new cacheKey(), for every window
// and widget each time, so each switch of the look left the keys of all it
// painted behind for good. Set as the palette of the QWidget class, with no
// resolve mask, a palette reaches the widgets as it is: each widget shares
// the one object held here, and switching back and forth repaints with the
// keys of the first time.

namespace tovracalc {

namespace {

// The class every widget inherits: a palette set for it is every widget's
// own unless a widget sets one of its own.
constexpr char everyWidget[] = "QWidget";

} // namespace

ContrastLook::ContrastLook(QObject *parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

void ContrastLook::follow(bool asked)
{
    m_asked = asked;
    schedule();
}

void ContrastLook::schedule()
{
    if (!m_scheduled) {
        m_scheduled = true;
        QTimer::singleShot(0, this, &ContrastLook::apply);
    }
}

// A change of the application's palette that was not made here is the
// desktop's (a new colour scheme), and Qt drops the palettes set for widget
// classes with it: while asked, high contrast is made anew of the new scheme.
bool ContrastLook::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_setting && watched == QCoreApplication::instance() &&
        event->type() == QEvent::ApplicationPaletteChange) {
        m_shown = Shown::Application;
        if (m_asked) {
            schedule();
        }
    }
    return QObject::eventFilter(watched, event);
}

void ContrastLook::apply()
{
    m_scheduled = false;
    const QPalette desktop = QGuiApplication::palette();
    if (m_asked && !isHighContrast(desktop)) {
        if (m_shown != Shown::High) {
            showHigh(desktop);
        }
    } else if (m_shown == Shown::High) {
        showDesktop(desktop);
    }
}

void ContrastLook::showHigh(const QPalette &desktop)
{
    QPalette high = highContrastPalette(desktop);
    if (m_shown == Shown::Application) {
        // A platform theme may have set palettes for classes of its own
        // (QLabel, QLineEdit, QAbstractButton, ...), which would take the
        // place of the one set here for those classes. Setting the
        // application palette drops them; it is set back at once.
        const QScopedValueRollback setting(m_setting, true);
        QApplication::setPalette(high);
        QApplication::setPalette(desktop);
    }
    high.setResolveMask(0);
    if (high != m_high) {
        m_high = high;
    }
    setForEveryWidget(m_high);
    m_shown = Shown::High;
}

void ContrastLook::showDesktop(const QPalette &desktop)
{
    if (desktop != m_desktop) {
        m_desktop = desktop;
        m_desktop.setResolveMask(0);
    }
    setForEveryWidget(m_desktop);
    m_shown = Shown::Desktop;
}

void ContrastLook::setForEveryWidget(const QPalette &palette)
{
    const QScopedValueRollback setting(m_setting, true);
    QApplication::setPalette(palette, everyWidget);
}

} // namespace tovracalc
