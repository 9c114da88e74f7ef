// What the program tells assistive technology, taken where Qt hands its
// accessibility events to the platform's bridge: while a ScreenReaderEvents
// lives, Qt's accessibility is on, as when a screen reader runs, and each
// event comes here instead of to a bridge.
#pragma once

#include <QAccessible>
#include <QStringList>
#include <QtGlobal>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <utility>

namespace tovracalc::testing {

struct AccessibilityEvent
{
    QAccessible::Event type;
    QObject *object;
};

class ScreenReaderEvents
{
public:
    ScreenReaderEvents()
    {
        log() = {};
        QAccessible::installUpdateHandler(&record);
        platform()->setActive(true);
    }

    ~ScreenReaderEvents()
    {
        platform()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
    }

    ScreenReaderEvents(const ScreenReaderEvents &) = delete;
    ScreenReaderEvents &operator=(const ScreenReaderEvents &) = delete;

    // What a screen reader would have said as announcements since the last
    // call, in order: the name of each notification shown, and on Qt 6.8
    // each announcement's message.
    QStringList takeAnnouncements()
    {
        return std::exchange(log().announcements, {});
    }

    // Every event since the last call, in order.
    QList<AccessibilityEvent> takeEvents()
    {
        return std::exchange(log().events, {});
    }

private:
    struct Log
    {
        QStringList announcements;
        QList<AccessibilityEvent> events;
    };

    static Log &log()
    {
        static Log kept;
        return kept;
    }

    static QPlatformAccessibility *platform()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }

    static void record(QAccessibleEvent *event)
    {
        log().events.append({event->type(), event->object()});
        QAccessibleInterface *about = event->accessibleInterface();
        if (event->type() == QAccessible::ObjectShow && about != nullptr &&
            about->role() == QAccessible::Notification) {
            log().announcements.append(about->text(QAccessible::Name));
        }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (event->type() == QAccessible::Announcement) {
            log().announcements.append(static_cast<QAccessibleAnnouncementEvent *>(event)->message());
        }
#endif
    }
};

} // namespace tovracalc::testing
