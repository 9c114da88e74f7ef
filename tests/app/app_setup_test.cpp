#include "app/app_setup.h"
#include "app/blink_timeout.h"
#include "ui/content_view.h"

#include "support/view_driver.h"

#include <QDir>
#include <QLibraryInfo>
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

// The program carries its translations in its resources (:/i18n); Qt's own
// come from where Qt's are installed.
class AppSetupTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void findsATranslationForTheUsersLanguageOnly();
    void readsNoCatalogueBesideTheProgram();
    void findsQtsTranslation();
    void startUpInstallsTheTranslationsAndTheIcon();
    void startUpInALanguageTheProgramLacksTranslatesNothing();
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

    QVERIFY(tovracalc::loadProgramTranslation(german, QLocale(QLocale::German, QLocale::Austria)));
    QVERIFY(tovracalc::loadProgramTranslation(czech, QLocale(QLocale::Czech)));
    QVERIFY(!tovracalc::loadProgramTranslation(french, QLocale(QLocale::French)));
    QCOMPARE(german.language(), QStringLiteral("de"));
    QCOMPARE(czech.language(), QStringLiteral("cs"));
}

// Installed, the program's folder is /usr/bin: a catalogue lying there is
// not the program's, which carries its own.
void AppSetupTest::readsNoCatalogueBesideTheProgram()
{
    const QString stray = QDir(QCoreApplication::applicationDirPath()).filePath("tovracalc_de.qm");
    QFile::remove(stray);
    QVERIFY(QFile::copy(QStringLiteral(":/i18n/tovracalc_cs.qm"), stray));
    QTranslator translator;

    const bool loaded = tovracalc::loadProgramTranslation(translator, QLocale(QLocale::German));
    const QString about = translator.translate("tovracalc::ContentView", "About");
    QFile::remove(stray);

    QVERIFY(loaded);
    QCOMPARE(about, QStringLiteral("Info"));
}

void AppSetupTest::findsQtsTranslation()
{
    for (const auto &[language, copy] : {std::pair{"de", "&Kopieren"}, std::pair{"cs", "&Kopírovat"}}) {
        QTranslator translator;
        QVERIFY2(tovracalc::loadQtTranslation(translator, QString::fromLatin1(language)),
                 qPrintable(QStringLiteral("no qtbase_%1 in %2 (qt6-translations-l10n)")
                                .arg(language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))));
        QCOMPARE(translator.translate("QLineEdit", "&Copy"), QString::fromUtf8(copy));
    }
}

void AppSetupTest::startUpInstallsTheTranslationsAndTheIcon()
{
    QLocale::setDefault(QLocale(QLocale::German));
    const ApplicationSetupGuard restore;
    tovracalc::Translators translators; // uninstall themselves when they go

    tovracalc::setUpApplication(translators);

    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("TovraCalc"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.tovracalc.TovraCalc"));

    QCOMPARE(QCoreApplication::translate("tovracalc::ContentView", "About"), QStringLiteral("Info"));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "Select All"), QStringLiteral("Alles auswählen"));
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

// Qt's French would leave a French speaker a window half in English and
// half in French; the whole window stays English instead.
void AppSetupTest::startUpInALanguageTheProgramLacksTranslatesNothing()
{
    QLocale::setDefault(QLocale(QLocale::French));
    const ApplicationSetupGuard restore;
    QTranslator qtsFrench;
    QVERIFY(tovracalc::loadQtTranslation(qtsFrench, QStringLiteral("fr")));
    tovracalc::Translators translators;

    tovracalc::setUpApplication(translators);

    QCOMPARE(QCoreApplication::translate("tovracalc::ContentView", "About"), QStringLiteral("About"));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "Select All"), QStringLiteral("Select All"));
}

QTEST_MAIN(AppSetupTest)
#include "app_setup_test.moc"
