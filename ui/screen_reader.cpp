#include "ui/screen_reader.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QLibraryInfo>
#include <QVersionNumber>
#include <QWidget>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include "ui/accessible_leaf.h"

#include <QPointer>
#endif

namespace tovracalc {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

// Qt 6.8 has an announcement event of its own, which its bridge sends as
// AT-SPI's announcement and Orca 48 speaks as it is, whatever has the focus.
void announce(QWidget *about, const QString &text)
{
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleAnnouncementEvent event(about, text);
    QAccessible::updateAccessibility(&event);
}

#else

namespace {

// A notification nobody sees: shown to assistive technology alone, it makes
// Orca speak its name. Owned by Qt's accessibility cache, and deleted with
// the QObject that stands for it.
class Announcement : public AccessibleLeaf
{
public:
    Announcement(QObject *key, QWidget *about) : m_key(key), m_about(about)
    {}

    void setMessage(const QString &text)
    {
        m_text = text;
    }

    bool isValid() const override
    {
        return m_about != nullptr;
    }
    QObject *object() const override
    {
        return m_key;
    }
    QWindow *window() const override
    {
        return m_about ? m_about->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_about);
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? m_text : QString();
    }
    QRect rect() const override
    {
        return m_about ? QRect(m_about->mapToGlobal(QPoint()), m_about->size()) : QRect();
    }
    QAccessible::Role role() const override
    {
        return QAccessible::Notification;
    }
    QAccessible::State state() const override
    {
        return {};
    }

private:
    QObject *m_key;
    QPointer<QWidget> m_about;
    QString m_text;
};

} // namespace

// Qt 6.4 has no announcement event, and Orca 43 would not hear one: what it
// speaks whatever has the focus is a notification being shown.
void announce(QWidget *about, const QString &text)
{
    if (!QAccessible::isActive()) {
        return;
    }
    // One announcement per widget, found again through the QObject it
    // stands for, a child of the widget.
    const QString keyName = QStringLiteral("accessibleAnnouncement");
    auto *key = about->findChild<QObject *>(keyName, Qt::FindDirectChildrenOnly);
    Announcement *announcement = nullptr;
    if (key == nullptr) {
        key = new QObject(about);
        key->setObjectName(keyName);
        announcement = new Announcement(key, about);
        QAccessible::registerAccessibleInterface(announcement);
    } else {
        announcement = static_cast<Announcement *>(QAccessible::queryAccessibleInterface(key));
    }
    announcement->setMessage(text);
    // Orca 48 keeps the name it read before until it hears of a change.
    QAccessibleEvent renamed(announcement, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    // Orca 43 speaks a notification when it is shown, whatever has the focus.
    QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

#endif

bool screenReaderSpeaksTheFocusRenamed()
{
    return QLibraryInfo::version() >= QVersionNumber(6, 8);
}

void tellFocusBackFromPopup(QWidget *widget, const QFocusEvent &event)
{
    if (event.reason() == Qt::PopupFocusReason && QAccessible::isActive()) {
        QAccessibleEvent focused(widget, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
}

} // namespace tovracalc
