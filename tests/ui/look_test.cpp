// The view's two looks: the designed one, gradient and white captions, for
// every ordinary palette; and the plain one in the palette's own colours for
// a high-contrast palette, every text at 7:1 or more. The view follows the
// palette into either look while it runs.
#include "support/look_measure.h"
#include "support/view_driver.h"

#include "app/app_window.h"
#include "ui/content_view.h"
#include "ui/section.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>

#include <tuple>

using namespace tovracalc;
using namespace tovracalc::testing;

namespace {

// False when a notice was missing on the way.
bool showWarning(ContentView &view)
{
    for (int press = 0; press < 6; ++press) {
        if (press < 5) {
            click(aboutButton(view));
        }
        if (!pressOk(openNotice())) {
            return false;
        }
    }
    typeAmount(view, "1");
    if (!pickWithKeyboard(view, "Brusk")) {
        return false;
    }
    click(calculateButton(view));
    return calculateButton(view)->text() == QString::fromUtf8("NEŘEŠ");
}

// Every text of the view with the box a tester measures it in: the heading
// and captions by their labels, the field, picker and buttons by their own
// area, the result by its box.
QList<std::pair<QString, QRect>> textBoxes(const ContentView &view)
{
    QList<std::pair<QString, QRect>> boxes;
    for (const QLabel *label : view.findChildren<QLabel *>()) {
        if (label->objectName() != u"resultBox" && label->isVisible()) {
            const QRect box = rectIn(view, label).marginsRemoved(label->contentsMargins());
            boxes.append({label->text(), box});
        }
    }
    for (const char *name : {"amountEdit", "plugPicker", "calculateButton", "resultBox", "aboutButton"}) {
        boxes.append({QString::fromLatin1(name), rectIn(view, child<QWidget>(view, name))});
    }
    return boxes;
}

} // namespace

class LookTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void ordinaryPalettesKeepTheDesignedLook_data();
    void ordinaryPalettesKeepTheDesignedLook();
    void aDarkSchemeChangesOnlyThePickerAndAbout();
    void highContrastDrawsEveryTextAtSevenToOne_data();
    void highContrastDrawsEveryTextAtSevenToOne();
    void highContrastTellsTheWarningApartWithoutColour_data();
    void highContrastTellsTheWarningApartWithoutColour();
    void followsThePaletteInAndOutOfHighContrast();
    void theWholeWindowFollowsThePalette();
};

void LookTest::cleanup()
{
    QApplication::setPalette(QPalette());
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void LookTest::ordinaryPalettesKeepTheDesignedLook_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("Qt's own light palette") << QPalette();
    QTest::newRow("a dark desktop palette") << breezeDark();
}

// The gradient, the white captions and heading, and the typed amount dark
// on its light box, whatever text colour the palette has: the field's box is
// the designed look's own, so its text colour is too.
void LookTest::ordinaryPalettesKeepTheDesignedLook()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    ShownView shown;
    typeAmount(shown.view, "100");
    const QImage picture = shown.view.grab().toImage();

    QVERIFY(nearColor(picture.pixelColor(0, 0), QColor(0x16, 0xDE, 0x3B)));
    QVERIFY(nearColor(picture.pixelColor(399, 499), QColor(0x0A, 0xE7, 0xEE)));
    const auto *heading = child<QLabel>(shown.view, "heading");
    QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(Qt::white));
    QLineEdit *edit = amountEdit(shown.view);
    QCOMPARE(edit->palette().color(QPalette::Text), QColor(Qt::black));
    const double typed = boxContrast(picture, rectIn(shown.view, edit).adjusted(0, 4, 0, -4));
    QVERIFY2(typed >= 7.0, qPrintable(QStringLiteral("the typed amount at %1:1").arg(typed)));
}

// The picker and its list are the style's, drawn in the scheme's colours;
// everything but them and About is the designed look's own and does not
// move by a pixel. About's bezel takes the colours of the palette the
// program starts with, made once for every window, so in this one process
// it keeps the first palette's and is not compared.
void LookTest::aDarkSchemeChangesOnlyThePickerAndAbout()
{
    const auto picture = [](const QPalette &palette) {
        QApplication::setPalette(palette);
        ShownView shown;
        typeAmount(shown.view, "100");
        click(calculateButton(shown.view));
        QComboBox *picker = plugPicker(shown.view);
        picker->showPopup();
        QWidget *list = picker->view()->window();
        const QImage lookOfList = list->isVisible() ? list->grab().toImage() : QImage();
        picker->hidePopup();
        return std::tuple{shown.view.grab().toImage(), lookOfList, rectIn(shown.view, picker),
                          rectIn(shown.view, aboutButton(shown.view))};
    };
    const auto [light, lightList, pickerArea, aboutArea] = picture(QPalette());
    const auto [dark, darkList, pickerAreaDark, aboutAreaDark] = picture(breezeDark());
    QCOMPARE(pickerAreaDark, pickerArea);
    QCOMPARE(aboutAreaDark, aboutArea);
    QVERIFY(!lightList.isNull() && !darkList.isNull());

    int inPicker = 0;
    QStringList elsewhere;
    for (int y = 0; y < light.height(); ++y) {
        for (int x = 0; x < light.width(); ++x) {
            if (light.pixel(x, y) == dark.pixel(x, y)) {
                continue;
            }
            if (pickerArea.contains(x, y)) {
                ++inPicker;
            } else if (!aboutArea.contains(x, y) && elsewhere.size() < 5) {
                elsewhere << QStringLiteral("(%1, %2)").arg(x).arg(y);
            }
        }
    }
    QVERIFY2(elsewhere.isEmpty(), qPrintable(QStringLiteral("a dark scheme changes pixels outside the picker "
                                                            "and About: ") +
                                             elsewhere.join(QStringLiteral(", "))));
    QVERIFY2(inPicker > pickerArea.width() * pickerArea.height() / 2,
             qPrintable(QStringLiteral("only %1 of the picker's pixels are the scheme's").arg(inPicker)));
    QVERIFY2(lightList != darkList, "the picker's list is drawn the same under a dark scheme");
}

void LookTest::highContrastDrawsEveryTextAtSevenToOne_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("black, white and yellow") << blackWhiteYellow();
    QTest::newRow("black on white") << blackOnWhite();
    QTest::newRow("Qt's own light palette made high contrast")
        << highContrastPalette(QApplication::style()->standardPalette());
    QTest::newRow("a dark desktop palette made high contrast") << highContrastPalette(breezeDark());
}

// A plain background in the palette's window colour, no gradient and no
// translucent box, and each text in its box at 7:1 or more: the heading,
// the captions, the typed amount, the supplier, Calculate and NEŘEŠ, the
// result and About.
void LookTest::highContrastDrawsEveryTextAtSevenToOne()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    ShownView shown;
    typeAmount(shown.view, "100");
    click(calculateButton(shown.view));
    QImage picture = shown.view.grab().toImage();

    const QColor window = palette.color(QPalette::Window);
    for (const QPoint corner : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 499), QPoint(399, 499)}) {
        QCOMPARE(picture.pixelColor(corner), window);
    }
    const auto checkTexts = [&shown](const QImage &shot) {
        for (const auto &[name, box] : textBoxes(shown.view)) {
            const double ratio = boxContrast(shot, box);
            QVERIFY2(ratio >= 7.0, qPrintable(QStringLiteral("%1 at %2:1").arg(name).arg(ratio, 0, 'f', 1)));
        }
    };
    checkTexts(picture);
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY(showWarning(shown.view));
    checkTexts(shown.view.grab().toImage());
}

void LookTest::highContrastTellsTheWarningApartWithoutColour_data()
{
    highContrastDrawsEveryTextAtSevenToOne_data();
}

// Seen without colour, as luminance alone, the warning button is the
// reverse of Calculate: what most of it shows is the other end of the
// palette's contrast.
void LookTest::highContrastTellsTheWarningApartWithoutColour()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    ShownView shown;
    const QRect button = rectIn(shown.view, calculateButton(shown.view));
    const double calculate = fillLuminance(shown.view.grab().toImage(), button);
    QVERIFY(showWarning(shown.view));
    const double warning = fillLuminance(shown.view.grab().toImage(), button);

    const double apart = (std::max(calculate, warning) + 0.05) / (std::min(calculate, warning) + 0.05);
    QVERIFY2(apart >= 7.0,
             qPrintable(QStringLiteral("%1:1 between the two, seen without colour").arg(apart)));
}

// Into high contrast and back while shown, as when the desktop's setting
// changes: back in the designed look, every pixel is as it was.
void LookTest::followsThePaletteInAndOutOfHighContrast()
{
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.view));
    typeAmount(shown.view, "100");
    click(calculateButton(shown.view));
    const QImage designed = shown.view.grab().toImage();

    // Qt hands a new application palette to its windows through their event queues.
    QApplication::setPalette(blackWhiteYellow());
    QTRY_COMPARE(shown.view.grab().toImage().pixelColor(0, 0), QColor(Qt::black));
    const auto *heading = child<QLabel>(shown.view, "heading");
    QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(amountEdit(shown.view)->palette().color(QPalette::Text), QColor(Qt::white));

    QApplication::setPalette(QPalette());
    QTRY_COMPARE(shown.view.grab().toImage().pixelColor(0, 0), QColor(0x16, 0xDE, 0x3B));
    QVERIFY2(shown.view.grab().toImage() == designed,
             "back in the designed look, the view differs from before");
}

// The window around the view, its own controls with it, and its notices.
void LookTest::theWholeWindowFollowsThePalette()
{
    AppWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto *close = window.findChild<QWidget *>(QStringLiteral("closeButton"));
    QVERIFY(close != nullptr);
    const QPoint closeCentre = rectIn(window, close).center();

    QApplication::setPalette(blackWhiteYellow());
    QTRY_COMPARE(window.grab().toImage().pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(window.grab().toImage().pixelColor(closeCentre + QPoint(4, 0)), QColor(Qt::black));

    QApplication::setPalette(QPalette());
    QTRY_COMPARE(window.grab().toImage().pixelColor(0, 0), QColor(0x16, 0xDE, 0x3B));
}

QTEST_MAIN(LookTest)
#include "look_test.moc"
