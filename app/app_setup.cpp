#include "app/app_setup.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

namespace tovracalc {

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
    QGuiApplication::setDesktopFileName(QStringLiteral("tovracalc"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tovracalc.svg")));
    if (loadTranslation(translator, QLocale(), translationFolders())) {
        QCoreApplication::installTranslator(&translator);
    }
}

} // namespace tovracalc
