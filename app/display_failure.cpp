#include "app/display_failure.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <wayland-client.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tovracalc {

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

// Qt's message handler is a plain function, so what it holds back has to
// live outside any object; only one report is ever open, around the
// application object's construction.
QList<HeldMessage> &heldMessages()
{
    static QList<HeldMessage> held;
    return held;
}

const QByteArray waylandCategory = QByteArrayLiteral("libwayland");

// The first complaint names the cause: libwayland's, where it cannot even
// look for its display (no XDG_RUNTIME_DIR), comes before Qt's, which only
// says that connecting failed.
QString reason()
{
    for (const HeldMessage &message : heldMessages()) {
        if (message.type == QtDebugMsg || message.type == QtInfoMsg) {
            continue;
        }
        if (message.category == waylandCategory) {
            QString text = message.text.trimmed();
            return text.startsWith(QLatin1String("error: ")) ? text.mid(7) : text;
        }
        QString text = message.text.trimmed();
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            text += QStringLiteral(" (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        }
        return text;
    }
    return QStringLiteral("no platform plugin could start");
}

// libwayland's handlers get a printf format and its arguments.
[[gnu::format(printf, 1, 0)]] QString formatted(const char *format, va_list arguments)
{
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    return QString::fromLocal8Bit(text);
}

// libwayland writes its messages to stderr itself unless given a handler.
[[gnu::format(printf, 1, 0)]] void holdBackWayland(const char *format, va_list arguments)
{
    heldMessages().append({QtWarningMsg, waylandCategory, formatted(format, arguments)});
}

[[gnu::format(printf, 1, 0)]] void passOnWayland(const char *format, va_list arguments)
{
    std::vfprintf(stderr, format, arguments);
}

void holdBack(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        // Qt would abort, and leave a core file where they are enabled.
        const QString line = QStringLiteral("tovracalc: cannot open a display: %1\n").arg(reason());
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages().append({type, QByteArray(context.category ? context.category : "default"), text});
}

} // namespace

DisplayFailureReport::DisplayFailureReport() : m_previous(qInstallMessageHandler(&holdBack))
{
    wl_log_set_handler_client(&holdBackWayland);
}

DisplayFailureReport::~DisplayFailureReport()
{
    end();
}

void DisplayFailureReport::end()
{
    if (std::exchange(m_ended, true)) {
        return;
    }
    qInstallMessageHandler(m_previous);
    wl_log_set_handler_client(&passOnWayland);
    for (const HeldMessage &message : std::exchange(heldMessages(), {})) {
        if (message.category == waylandCategory) {
            std::fputs(message.text.toLocal8Bit().constData(), stderr);
            continue;
        }
        const QMessageLogger logger(nullptr, 0, nullptr, message.category.constData());
        switch (message.type) {
        case QtDebugMsg:
            logger.debug("%s", qPrintable(message.text));
            break;
        case QtInfoMsg:
            logger.info("%s", qPrintable(message.text));
            break;
        case QtWarningMsg:
            logger.warning("%s", qPrintable(message.text));
            break;
        default:
            logger.critical("%s", qPrintable(message.text));
            break;
        }
    }
}

} // namespace tovracalc
