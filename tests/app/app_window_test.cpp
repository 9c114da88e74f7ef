#include "app/app_window.h"
#include "ui/content_view.h"

#include "../ui/view_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

using tovracalc::AppWindow;

using tovracalc::testing::nearColor;

class AppWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void windowIsFixedFramelessAndTitled();
    void controlsSitInsetLeavingTheCornersToTheGradient();
    void closesFromKeyboardAndItsCloseControl_data();
    void closesFromKeyboardAndItsCloseControl();
    void minimizeControlMinimizes();
    void tabWalksTheControlsInReadingOrder();
    void enterAndSpacePressTheFocusedButton_data();
    void enterAndSpacePressTheFocusedButton();
};

void AppWindowTest::cleanup()
{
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

    const QRect closeArea(close->mapTo(&window, QPoint(0, 0)), close->size());
    const QRect minimizeArea(minimize->mapTo(&window, QPoint(0, 0)), minimize->size());
    QVERIFY(closeArea.left() >= 6 && closeArea.top() >= 6);
    QVERIFY(minimizeArea.left() > closeArea.right());
    QVERIFY(minimizeArea.bottom() < 40);

    const QImage picture = window.grab().toImage();
    QVERIFY(nearColor(picture.pixelColor(0, 0), QColor(0x16, 0xDE, 0x3B)));
    QVERIFY(nearColor(picture.pixelColor(399, 499), QColor(0x0A, 0xE7, 0xEE)));
}

void AppWindowTest::closesFromKeyboardAndItsCloseControl_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+Q") << "ctrl+q";
    QTest::newRow("Ctrl+W") << "ctrl+w";
    QTest::newRow("close control") << "close";
}

void AppWindowTest::closesFromKeyboardAndItsCloseControl()
{
    QFETCH(QString, how);
    AppWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    if (how == u"close") {
        QTest::mouseClick(window.findChild<QAbstractButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
    } else {
        QTest::keyClick(&window, how == u"ctrl+q" ? Qt::Key_Q : Qt::Key_W, Qt::ControlModifier);
    }

    QVERIFY(!window.isVisible());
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
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QStringList order{"amountEdit",  "plugPicker",  "calculateButton",
                            "aboutButton", "closeButton", "minimizeButton"};

    QStringList forward{QApplication::focusWidget()->objectName()};
    for (int step = 1; step < order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << QApplication::focusWidget()->objectName();
    }
    QStringList backward{QApplication::focusWidget()->objectName()};
    for (int step = 1; step < order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        backward.prepend(QApplication::focusWidget()->objectName());
    }

    QCOMPARE(forward, order);
    QCOMPARE(backward, order);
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
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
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
