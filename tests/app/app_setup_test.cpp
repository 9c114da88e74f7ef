#include "app/app_setup.h"
#include "ui/content_view.h"

#include "support/view_driver.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTranslator>

using namespace tovracalc::testing;
using tovracalc::ContentView;

// The test carries a small German translation in its resources (:/i18n),
// where the program looks for one.
class AppSetupTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void findsATranslationForTheUsersLanguageOnly();
    void findsATranslationBesideTheProgram();
    void startUpInstallsTheTranslationAndTheIcon();
    void fixedTextsAreTranslatedAndStateTextsShownVerbatim();
};

void AppSetupTest::cleanup()
{
    QLocale::setDefault(QLocale::c());
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void AppSetupTest::findsATranslationForTheUsersLanguageOnly()
{
    QTranslator german;
    QTranslator french;

    QVERIFY(tovracalc::loadTranslation(german, QLocale(QLocale::German, QLocale::Austria),
                                       tovracalc::translationFolders()));
    QVERIFY(!tovracalc::loadTranslation(french, QLocale(QLocale::French), tovracalc::translationFolders()));
    QCOMPARE(german.language(), QStringLiteral("de"));
}

void AppSetupTest::findsATranslationBesideTheProgram()
{
    QTemporaryDir folder;
    QVERIFY(QFile::copy(QStringLiteral(":/i18n/tovracalc_de.qm"), folder.filePath("tovracalc_de.qm")));
    QTranslator translator;

    QVERIFY(tovracalc::loadTranslation(translator, QLocale(QLocale::German), {folder.path()}));
    QCOMPARE(translator.translate("tovracalc::ContentView", "About"), QStringLiteral("Über"));
}

void AppSetupTest::startUpInstallsTheTranslationAndTheIcon()
{
    QLocale::setDefault(QLocale(QLocale::German));
    QTranslator translator;

    tovracalc::setUpApplication(translator);

    QCOMPARE(QCoreApplication::translate("tovracalc::ContentView", "About"), QStringLiteral("Über"));
    const QImage icon = QApplication::windowIcon().pixmap(64).toImage();
    QCOMPARE(icon.size(), QSize(64, 64));
    QCoreApplication::removeTranslator(&translator);

    // The rendered SVG: transparent outside its rounded square, green near
    // its top-left, near-white in its result box.
    QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
    const QColor green = icon.pixelColor(8, 8);
    QVERIFY(green.alpha() == 255 && green.green() > 200 && green.red() < 60);
    const QColor box = icon.pixelColor(16, 46);
    QVERIFY(box.red() > 220 && box.green() > 220 && box.blue() > 220);
}

void AppSetupTest::fixedTextsAreTranslatedAndStateTextsShownVerbatim()
{
    QTranslator translator;
    QVERIFY(
        tovracalc::loadTranslation(translator, QLocale(QLocale::German), tovracalc::translationFolders()));
    QCoreApplication::installTranslator(&translator);
    ContentView view;
    view.show();

    QCOMPARE(child<QLabel>(view, "heading")->text(), QStringLiteral("TovraRechner"));
    QStringList captions;
    for (const QLabel *label : view.findChildren<QLabel *>()) {
        if (label->buddy() != nullptr) {
            captions << label->text();
        }
    }
    QCOMPARE(captions, (QStringList{"Menge eingeben", "Lieferant wählen", "Tatsächliche Menge"}));
    QCOMPARE(aboutButton(view)->text(), QStringLiteral("Über"));
    QCOMPARE(calculateButton(view)->text(), QStringLiteral("Calculate"));
    QCOMPARE(plugPicker(view)->itemText(0), QStringLiteral("Orbo"));

    typeAmount(view, "100");
    click(calculateButton(view));
    QCOMPARE(resultText(view), QStringLiteral("90.00 g"));

    for (int press = 0; press < 5; ++press) {
        click(aboutButton(view));
        QCOMPARE(openNoticeTitles(), QStringList{QStringLiteral("Zandel Unternehmen 2025")});
        QCOMPARE(openNotice()->buttons().first()->text(), QStringLiteral("Gut"));
        click(openNotice()->buttons().first());
    }
    QTRY_COMPARE(openNoticeTitles(), QStringList{QStringLiteral("Brusk freigeschaltet!")});
    QCOMPARE(openNotice()->informativeText(), QStringLiteral("Lieferant Brusk ist jetzt verfügbar"));
    click(openNotice()->buttons().first());
    QCOMPARE(plugPicker(view)->itemText(4), QStringLiteral("Brusk"));
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(AppSetupTest)
#include "app_setup_test.moc"
