#include "app/display_failure.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

QString reason()
{
    for (const HeldMessage &message : heldMessages()) {
        if (message.type != QtDebugMsg && message.type != QtInfoMsg) {
            QString text = message.text.trimmed();
            if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
                text += QStringLiteral(" (neither DISPLAY nor WAYLAND_DISPLAY is set)");
            }
            return text;
        }
    }
    return QStringLiteral("no platform plugin could start");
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
{}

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
    for (const HeldMessage &message : std::exchange(heldMessages(), {})) {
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
