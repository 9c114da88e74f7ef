#include "app/app_setup.h"

#include "app/blink_timeout.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTranslator>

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

QStringList translationFolders()
{
    return {QCoreApplication::applicationDirPath(), QStringLiteral(":/i18n")};
}

bool loadTranslation(QTranslator &translator, const QLocale &locale, const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (translator.load(locale, QStringLiteral("tovracalc"), QStringLiteral("_"), folder)) {
            return true;
        }
    }
    return false;
}

void setUpApplication(QTranslator &translator)
{
    QApplication::setApplicationName(QStringLiteral("TovraCalc"));
    // Lets Wayland compositors match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tovracalc.TovraCalc"));
    QApplication::setWindowIcon(windowIcon());
    new BlinkTimeout(BlinkTimeout::desktopTimeout, QCoreApplication::instance());
    if (loadTranslation(translator, QLocale(), translationFolders())) {
        QCoreApplication::installTranslator(&translator);
    }
}

} // namespace tovracalc
