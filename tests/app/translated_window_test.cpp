// The window as a German or Czech speaker sees it: run with LANG set to
// de_DE.UTF-8 or cs_CZ.UTF-8, the program starts as it always does and every
// fixed text shows in that language, uncut and clear of the edges around
// it, while supplier names, the Calculate label and results stay as they are.
#include "app/app_setup.h"
#include "app/app_window.h"

#include "support/view_driver.h"
#include "ui/look.h"
#include "ui/section.h"

#include <QMenu>
#include <QTranslator>

#include <iterator>

using namespace tovracalc::testing;
using tovracalc::AppWindow;

namespace {

QString translated(const char *context, const char *source)
{
    return QCoreApplication::translate(context, source);
}

// A text the translation must change: shown as the catalogue says, and not
// left in English.
bool showsTranslation(const QString &shown, const char *context, const char *source)
{
    return shown == translated(context, source) && shown != QLatin1String(source);
}

int advance(const QWidget *widget, const QString &text)
{
    return widget->fontMetrics().horizontalAdvance(text);
}

bool fits(const QLabel *label)
{
    return advance(label, label->text()) <= label->contentsRect().width();
}

// A caption ends at least a button's label margin before the right edge of
// the box under it.
bool keepsMargin(const QLabel *caption)
{
    const auto *section = qobject_cast<const tovracalc::Section *>(caption->parentWidget());
    return section != nullptr &&
           advance(caption, caption->text()) + tovracalc::buttonLabelMargin <= section->boxRect().width();
}

// A button's label keeps its margin to both sides.
bool keepsMargin(const QAbstractButton *button)
{
    return advance(button, button->text()) + 2 * tovracalc::buttonLabelMargin <= button->width();
}

} // namespace

class TranslatedWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void fixedTextsAreTranslatedAndFit();
    void controlsAreTranslated();
    void contextMenusAreTranslated_data();
    void contextMenusAreTranslated();
    void noticesAreTranslated();
    void stateTextsAndResultsStayAsTheyAre();

private:
    tovracalc::Translators m_translators;
};

void TranslatedWindowTest::initTestCase()
{
    const QString language = QLocale().name().left(2);
    QVERIFY2(language == u"de" || language == u"cs",
             qPrintable(
                 QStringLiteral("LANG names %1; run with de_DE.UTF-8 or cs_CZ.UTF-8").arg(QLocale().name())));
    tovracalc::setUpApplication(m_translators);
    QCOMPARE(m_translators.program.language(), language);
}

void TranslatedWindowTest::cleanup()
{
    QApplication::closeAllWindows();
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TranslatedWindowTest::fixedTextsAreTranslatedAndFit()
{
    AppWindow *window = tovracalc::openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    const auto *heading = child<QLabel>(*window, "heading");
    QCOMPARE(heading->text(), translated("tovracalc::ContentView", "TovraCalc"));
    QVERIFY(fits(heading));
    const char *captions[] = {"Enter Amount", "Select Plug", "Real Amount"};
    int found = 0;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->buddy() == nullptr) {
            continue;
        }
        QVERIFY2(found < int(std::size(captions)),
                 qPrintable(label->text() + QStringLiteral(" is one caption too many")));
        QVERIFY2(showsTranslation(label->text(), "tovracalc::ContentView", captions[found]),
                 qPrintable(label->text()));
        QVERIFY2(fits(label), qPrintable(label->text() + QStringLiteral(" is cut")));
        QVERIFY2(keepsMargin(label), qPrintable(label->text() + QStringLiteral(" runs to its box's edge")));
        ++found;
    }
    QCOMPARE(found, int(std::size(captions)));

    QPushButton *about = aboutButton(*window);
    QVERIFY(showsTranslation(about->text(), "tovracalc::ContentView", "About"));
    QVERIFY2(keepsMargin(about), qPrintable(QStringLiteral("%1 leaves %2 px to the sides of its %3 px")
                                                .arg(about->text())
                                                .arg(about->width() - advance(about, about->text()))
                                                .arg(about->width())));
}

void TranslatedWindowTest::controlsAreTranslated()
{
    AppWindow *window = tovracalc::openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (const auto &[name, source] :
         {std::pair{"closeButton", "Close"}, std::pair{"minimizeButton", "Minimize"}}) {
        auto *control = child<QWidget>(*window, name);
        QVERIFY(showsTranslation(control->accessibleName(), "tovracalc::WindowControls", source));
        QCOMPARE(control->toolTip(), control->accessibleName());
    }
}

// The result box's menu is the program's; the amount field's is Qt's own,
// and speaks the language only with Qt's catalogue loaded.
void TranslatedWindowTest::contextMenusAreTranslated_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QStringList>("sources");
    QTest::newRow("result box") << "resultBox"
                                << "tovracalc::ResultBox" << QStringList{"Copy"};
    QTest::newRow("amount field") << "amountEdit"
                                  << "QLineEdit" << QStringList{"&Undo",  "&Redo",  "Cu&t",      "&Copy",
                                                                "&Paste", "Delete", "Select All"};
}

void TranslatedWindowTest::contextMenusAreTranslated()
{
    QFETCH(QString, widget);
    QFETCH(QString, context);
    QFETCH(QStringList, sources);
    AppWindow *window = tovracalc::openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QWidget *target = child<QWidget>(*window, qPrintable(widget));

    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                      target->mapTo(window, target->rect().center()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QStringList shown;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator()) {
            shown << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
        }
    }
    menu->close();
    QCOMPARE(shown.size(), sources.size());
    for (qsizetype row = 0; row < sources.size(); ++row) {
        const QByteArray source = sources[row].toUtf8();
        QVERIFY2(showsTranslation(shown[row], qPrintable(context), source.constData()),
                 qPrintable(shown[row] + QStringLiteral(" for ") + sources[row]));
    }
}

void TranslatedWindowTest::noticesAreTranslated()
{
    AppWindow *window = tovracalc::openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // The maker notice and "OK" read the same in German and Czech, so only
    // the unlock notice shows that its catalogue is loaded.
    for (int press = 0; press < 5; ++press) {
        click(aboutButton(*window));
        QCOMPARE(noticesOf(*window).size(), 1);
        QVERIFY(keepsMargin(noticesOf(*window).first()->buttons().first()));
        QVERIFY(pressOk(noticesOf(*window).first()));
    }
    QTRY_COMPARE(noticesOf(*window).size(), 1);
    QMessageBox *unlock = noticesOf(*window).first();
    QVERIFY(showsTranslation(unlock->text(), "tovracalc::ContentView", "Brusk Unlocked!"));
    QVERIFY(
        showsTranslation(unlock->informativeText(), "tovracalc::ContentView", "plug brusk is now available"));
    QVERIFY(keepsMargin(unlock->buttons().first()));
    // The message reads as one line, not folded into a narrow column.
    QLabel *message = nullptr;
    for (QLabel *label : unlock->findChildren<QLabel *>()) {
        message = label->text() == unlock->informativeText() ? label : message;
    }
    QVERIFY(message != nullptr);
    QVERIFY2(fits(message), qPrintable(message->text() + QStringLiteral(" wraps")));
    QVERIFY(pressOk(unlock));
}

void TranslatedWindowTest::stateTextsAndResultsStayAsTheyAre()
{
    AppWindow *window = tovracalc::openWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QCOMPARE(calculateButton(*window)->text(), QStringLiteral("Calculate"));
    QStringList plugs;
    for (int row = 0; row < plugPicker(*window)->count(); ++row) {
        plugs << plugPicker(*window)->itemText(row);
    }
    QCOMPARE(plugs, (QStringList{"Orbo", "Tuvik", "Galdren", "Fenno"}));
    typeAmount(*window, QStringLiteral("100"));
    QVERIFY(pickWithKeyboard(*window, QStringLiteral("Galdren")));
    click(calculateButton(*window));
    QCOMPARE(resultText(*window), QStringLiteral("130.00 g"));
}

QTEST_MAIN(TranslatedWindowTest)
#include "translated_window_test.moc"
