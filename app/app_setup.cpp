#include "app/app_setup.h"

#include "app/accessibility_guard.h"
#include "app/blink_timeout.h"
#include "app/contrast_look.h"
#include "app/contrast_request.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QPixmap>

namespace tovracalc {

namespace {

constexpr int iconSize = 64;

} // namespace

QIcon windowIcon()
{
    QFile pixels(QStringLiteral(":/tovracalc-64.argb"));
    if (!pixels.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray data = pixels.readAll();
    if (data.size() != iconSize * iconSize * 4) {
        return {};
    }
    const QImage image(reinterpret_cast<const uchar *>(data.constData()), iconSize, iconSize,
                       QImage::Format_ARGB32_Premultiplied);
    return QIcon(QPixmap::fromImage(image.copy()));
}

bool loadProgramTranslation(QTranslator &translator, const QLocale &locale)
{
    return translator.load(locale, QStringLiteral("tovracalc"), QStringLiteral("_"),
                           QStringLiteral(":/i18n"));
}

bool loadQtTranslation(QTranslator &translator, const QString &language)
{
    return translator.load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void installTranslations(Translators &translators)
{
    if (!loadProgramTranslation(translators.program, QLocale())) {
        return;
    }
    QCoreApplication::installTranslator(&translators.program);
    if (loadQtTranslation(translators.qt, translators.program.language())) {
        QCoreApplication::installTranslator(&translators.qt);
    }
}

void setUpApplication(Translators &translators)
{
    QApplication::setApplicationName(QStringLiteral("TovraCalc"));
    // Lets Wayland compositors match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tovracalc.TovraCalc"));
    QApplication::setWindowIcon(windowIcon());
    new BlinkTimeout(BlinkTimeout::desktopTimeout, QCoreApplication::instance());
    new AccessibilityGuard(QCoreApplication::instance());
    auto *look = new ContrastLook(QCoreApplication::instance());
    auto *contrast = new ContrastRequest(QDBusConnection::sessionBus(), QCoreApplication::instance());
    QObject::connect(contrast, &ContrastRequest::changed, look, &ContrastLook::follow);
    installTranslations(translators);
}

} // namespace tovracalc
