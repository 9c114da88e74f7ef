#include "app/app_setup.h"
#include "app/blink_timeout.h"
#include "ui/content_view.h"

#include "support/view_driver.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTranslator>

using namespace tovracalc::testing;
using tovracalc::ContentView;

namespace {

// Puts back what setUpApplication changes for the whole application (its
// names, its icon, the cursor blink watch and the blink period), so the test
// functions after it start from a plain application whatever happened.
class ApplicationSetupGuard
{
public:
    ApplicationSetupGuard()
        : m_name(QCoreApplication::applicationName()), m_desktopFileName(QGuiApplication::desktopFileName()),
          m_icon(QApplication::windowIcon()), m_flashTime(QApplication::cursorFlashTime())
    {}

    ~ApplicationSetupGuard()
    {
        qDeleteAll(QCoreApplication::instance()->findChildren<tovracalc::BlinkTimeout *>(
            Qt::FindDirectChildrenOnly));
        QCoreApplication::setApplicationName(m_name);
        QGuiApplication::setDesktopFileName(m_desktopFileName);
        QApplication::setWindowIcon(m_icon);
        QApplication::setCursorFlashTime(m_flashTime);
    }

    ApplicationSetupGuard(const ApplicationSetupGuard &) = delete;
    ApplicationSetupGuard &operator=(const ApplicationSetupGuard &) = delete;

private:
    QString m_name;
    QString m_desktopFileName;
    QIcon m_icon;
    int m_flashTime;
};

} // namespace

// The program carries its translations in its resources (:/i18n).
class AppSetupTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void findsATranslationForTheUsersLanguageOnly();
    void findsATranslationBesideTheProgram();
    void startUpInstallsTheTranslationAndTheIcon();
};

void AppSetupTest::cleanup()
{
    QLocale::setDefault(QLocale::c());
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void AppSetupTest::findsATranslationForTheUsersLanguageOnly()
{
    QTranslator german;
    QTranslator czech;
    QTranslator french;

    QVERIFY(tovracalc::loadTranslation(german, QLocale(QLocale::German, QLocale::Austria),
                                       tovracalc::translationFolders()));
    QVERIFY(tovracalc::loadTranslation(czech, QLocale(QLocale::Czech), tovracalc::translationFolders()));
    QVERIFY(!tovracalc::loadTranslation(french, QLocale(QLocale::French), tovracalc::translationFolders()));
    QCOMPARE(german.language(), QStringLiteral("de"));
    QCOMPARE(czech.language(), QStringLiteral("cs"));
}

void AppSetupTest::findsATranslationBesideTheProgram()
{
    QTemporaryDir folder;
    QVERIFY(QFile::copy(QStringLiteral(":/i18n/tovracalc_de.qm"), folder.filePath("tovracalc_de.qm")));
    QTranslator translator;

    QVERIFY(tovracalc::loadTranslation(translator, QLocale(QLocale::German), {folder.path()}));
    QCOMPARE(translator.translate("tovracalc::ContentView", "About"), QStringLiteral("Info"));
}

void AppSetupTest::startUpInstallsTheTranslationAndTheIcon()
{
    QLocale::setDefault(QLocale(QLocale::German));
    const ApplicationSetupGuard restore;
    QTranslator translator; // uninstalls itself when it goes

    tovracalc::setUpApplication(translator);

    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("TovraCalc"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.tovracalc.TovraCalc"));

    QCOMPARE(QCoreApplication::translate("tovracalc::ContentView", "About"), QStringLiteral("Info"));
    const QImage icon = QApplication::windowIcon().pixmap(64).toImage();
    QCOMPARE(icon.size(), QSize(64, 64));

    // The rendered SVG: transparent outside its rounded square, green near
    // its top-left, near-white in its result box.
    QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
    const QColor green = icon.pixelColor(8, 8);
    QVERIFY(green.alpha() == 255 && green.green() > 200 && green.red() < 60);
    const QColor box = icon.pixelColor(16, 46);
    QVERIFY(box.red() > 220 && box.green() > 220 && box.blue() > 220);
}

QTEST_MAIN(AppSetupTest)
#include "app_setup_test.moc"
