#include "app/app_window.h"
#include "ui/content_view.h"
#include "ui/look.h"
#include "ui/section.h"

#include "support/look_measure.h"
#include "support/view_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cmath>

using tovracalc::AppWindow;
using tovracalc::testing::blackWhiteYellow;
using tovracalc::testing::focusIndicator;
using tovracalc::testing::Indicator;

using tovracalc::testing::boxIn;
using tovracalc::testing::nearColor;
using tovracalc::testing::rectIn;

namespace {

// Every control Tab reaches, in the order it reaches them.
const QStringList tabOrder{"amountEdit",  "plugPicker",  "calculateButton", "resultBox",
                           "aboutButton", "closeButton", "minimizeButton"};

// Shown and active, so keys reach it and focus is painted.
bool showActive(AppWindow &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

class AppWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void windowIsFixedFramelessAndTitled();
    void controlsSitInsetLeavingTheCornersToTheGradient();
    void minimizeControlMinimizes();
    void tabWalksTheControlsInReadingOrder();
    void everyFocusableControlShowsARingAtThreeToOne_data();
    void everyFocusableControlShowsARingAtThreeToOne();
    void enterAndSpacePressTheFocusedButton_data();
    void enterAndSpacePressTheFocusedButton();
};

void AppWindowTest::cleanup()
{
    QApplication::setPalette(QPalette());
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void AppWindowTest::windowIsFixedFramelessAndTitled()
{
    AppWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.size(), QSize(400, 500));
    QCOMPARE(window.minimumSize(), QSize(400, 500));
    QCOMPARE(window.maximumSize(), QSize(400, 500));
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window.windowTitle(), QStringLiteral("TovraCalc"));
    QCOMPARE(window.contentView()->geometry(), window.rect());
}

void AppWindowTest::controlsSitInsetLeavingTheCornersToTheGradient()
{
    AppWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *close = window.findChild<QAbstractButton *>(QStringLiteral("closeButton"));
    auto *minimize = window.findChild<QAbstractButton *>(QStringLiteral("minimizeButton"));
    QVERIFY(close != nullptr && minimize != nullptr);

    const QRect closeArea = rectIn(window, close);
    const QRect minimizeArea = rectIn(window, minimize);
    QVERIFY(closeArea.left() >= 6 && closeArea.top() >= 6);
    QVERIFY(minimizeArea.left() > closeArea.right());
    QVERIFY(minimizeArea.bottom() < 40);

    const QImage picture = window.grab().toImage();
    QVERIFY(nearColor(picture.pixelColor(0, 0), QColor(0x16, 0xDE, 0x3B)));
    QVERIFY(nearColor(picture.pixelColor(399, 499), QColor(0x0A, 0xE7, 0xEE)));
}

void AppWindowTest::minimizeControlMinimizes()
{
    AppWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("minimizeButton")), Qt::LeftButton);

    QVERIFY(window.isMinimized());
}

void AppWindowTest::tabWalksTheControlsInReadingOrder()
{
    AppWindow window;
    QVERIFY(showActive(window));

    QStringList forward{QApplication::focusWidget()->objectName()};
    for (int step = 1; step < tabOrder.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    QStringList backward{QApplication::focusWidget()->objectName()};
    for (int step = 1; step < tabOrder.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        backward.prepend(QApplication::focusWidget()->objectName());
    }

    QCOMPARE(forward, tabOrder);
    QCOMPARE(backward, tabOrder);
}

namespace {

// The control's box: the padded section around a field or picker, around the
// result box the ring outside it, else the control itself.
QRect focusArea(const QWidget &window, const QWidget *control)
{
    if (control->objectName() == u"resultBox") {
        const int ring = tovracalc::resultRingOffset;
        return rectIn(window, control).adjusted(-ring, -ring, ring, ring);
    }
    if (const auto *section = qobject_cast<const tovracalc::Section *>(control->parentWidget())) {
        return boxIn(window, section);
    }
    return rectIn(window, control);
}

// The rounding of the control's outline; half its width for the round window controls.
double cornerRadiusOf(const QString &name)
{
    if (name == u"closeButton" || name == u"minimizeButton") {
        return 8.0;
    }
    return name == u"aboutButton"
               ? tovracalc::styledButtonRingRadius
               : tovracalc::cornerRadius + (name == u"resultBox" ? tovracalc::resultRingOffset : 0);
}

// The area of a band two pixels wide just inside the area's rounded outline.
double ringBand(const QRect &area, double radius)
{
    const auto rounded = [](double width, double height, double r) {
        return width * height - (4 - M_PI) * r * r;
    };
    const double in = 2.0;
    return rounded(area.width(), area.height(), radius) -
           rounded(area.width() - 2 * in, area.height() - 2 * in, std::max(radius - in, 0.0));
}

} // namespace

void AppWindowTest::everyFocusableControlShowsARingAtThreeToOne_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<int>("inset");
    QTest::newRow("the designed look") << QPalette() << 0;
    // The plain look draws the ring a gap inside a field's or button's own line.
    QTest::newRow("high contrast") << blackWhiteYellow() << 3;
}

// Each control focused in turn, against the same window with the focus
// elsewhere. In the designed look the ring's dark line stands out from the
// gradient and the light boxes, its white one from the blue and red buttons
// and the About bezel. Either look changes at least a two-pixel line round
// the control by 3:1 or more.
void AppWindowTest::everyFocusableControlShowsARingAtThreeToOne()
{
    QFETCH(QPalette, palette);
    QFETCH(int, inset);
    QApplication::setPalette(palette);
    AppWindow window;
    QVERIFY(showActive(window));

    for (const QString &name : tabOrder) {
        auto *control = window.findChild<QWidget *>(name);
        QVERIFY(control != nullptr);
        const QRect area = focusArea(window, control);
        window.findChild<QWidget *>(name == u"amountEdit" ? "plugPicker" : "amountEdit")->setFocus();
        const QImage unfocused = window.grab().toImage();
        control->setFocus();
        const Indicator ring = focusIndicator(unfocused, window.grab().toImage(), area);

        const double band =
            ringBand(area.adjusted(inset, inset, -inset, -inset), cornerRadiusOf(name) - inset);
        qInfo("%s: %d pixels changed by 3:1 or more, of a two-pixel band of %.0f; 90 %% of them by %.1f:1 or "
              "more",
              qPrintable(name), ring.pixels, band, ring.typical);
        QVERIFY2(
            ring.pixels >= 0.9 * band,
            qPrintable(QStringLiteral("%1: %2 pixels changed by 3:1, fewer than a two-pixel line round it")
                           .arg(name)
                           .arg(ring.pixels)));
    }
}

void AppWindowTest::enterAndSpacePressTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void AppWindowTest::enterAndSpacePressTheFocusedButton()
{
    QFETCH(int, key);
    AppWindow window;
    QVERIFY(showActive(window));
    QTest::keyClicks(QApplication::focusWidget(), "100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the field itself runs nothing
    QCOMPARE(window.contentView()->state().realAmount, std::string());

    auto *calculate = window.findChild<QWidget *>(QStringLiteral("calculateButton"));
    calculate->setFocus();
    QTest::keyClick(calculate, Qt::Key(key));
    QCOMPARE(window.contentView()->state().realAmount, std::string("90.00 g"));

    auto *about = window.findChild<QWidget *>(QStringLiteral("aboutButton"));
    about->setFocus();
    QTest::keyClick(about, Qt::Key(key));
    QTRY_VERIFY(window.contentView()->state().showZandelMessage);
    QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!window.contentView()->state().showZandelMessage);
}

QTEST_MAIN(AppWindowTest)
#include "app_window_test.moc"
