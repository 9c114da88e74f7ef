// Every window is a calculator of its own: Ctrl+N opens another, each keeps
// its own state and notices, a notice blocks only its own window, and closing
// or quitting ends the right windows. Input goes through the platform window,
// as a person's would, so a window blocked by its notice really ignores it.
#include "app/app_window.h"
#include "app/last_window_exit.h"
#include "model/content_state.h"
#include "ui/content_view.h"

#include "support/view_driver.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

using namespace tovracalc::testing;
using tovracalc::AppWindow;
using tovracalc::ContentState;
using tovracalc::LastWindowExit;
using tovracalc::openWindow;

namespace {

// Ctrl+N in window; gives the window it opened, or null.
AppWindow *pressNewWindow(AppWindow &window)
{
    const QList<AppWindow *> before = visibleTopLevels<AppWindow>();
    keyThroughWindow(window, Qt::Key_N, Qt::ControlModifier);
    for (AppWindow *opened : visibleTopLevels<AppWindow>()) {
        if (!before.contains(opened)) {
            return opened;
        }
    }
    return nullptr;
}

// Two windows, the second opened from the first with Ctrl+N.
QList<AppWindow *> openTwoWindows()
{
    AppWindow *first = openWindow();
    if (!QTest::qWaitForWindowActive(first)) {
        return {};
    }
    AppWindow *second = pressNewWindow(*first);
    if (second == nullptr || !QTest::qWaitForWindowActive(second)) {
        return {};
    }
    return {first, second};
}

const ContentState &stateOf(const AppWindow &window)
{
    return window.contentView()->state();
}

QString describe(const ContentState &state)
{
    return QStringLiteral(
               "{amount \"%1\", plug %2, result \"%3\", about %4, maker %5, unlock %6, unlocked %7, "
               "activated %8}")
        .arg(QString::fromStdString(state.amount), QString::fromUtf8(rawValue(state.selectedPlug).data()),
             QString::fromStdString(state.realAmount))
        .arg(state.aboutClicks)
        .arg(state.showZandelMessage)
        .arg(state.showUnlockMessage)
        .arg(state.bruskUnlocked)
        .arg(state.bruskActivated);
}

bool blockedByNotice(const ContentState &state)
{
    return state.showZandelMessage || state.showUnlockMessage;
}

// Clicks into the field and replaces its text by typing, all through the window.
void typeThroughWindow(AppWindow &window, const QString &text)
{
    QLineEdit *edit = amountEdit(window);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, edit->mapTo(&window, edit->rect().center()));
    keyThroughWindow(window, Qt::Key_A, Qt::ControlModifier);
    keyThroughWindow(window, Qt::Key_Delete);
    for (const QChar character : text) {
        QTest::keyClick(window.windowHandle(), character.toLatin1());
    }
}

// The one notice open, the maker notice or the unlock notice, closing.
void closeOpenNotice(ContentState &state, bool acknowledged)
{
    if (state.showZandelMessage) {
        state.closeMakerNotice(acknowledged);
    } else {
        state.closeUnlockNotice();
    }
}

// One step of a person at one window, done on the widgets and mirrored on the
// state it must lead to: a window under its own notice takes no input but
// the notice's.
void perform(const QString &action, const QString &argument, AppWindow &window, ContentState &expected)
{
    const bool blocked = blockedByNotice(expected);
    if (action == u"type") {
        typeThroughWindow(window, argument);
        if (!blocked) {
            expected.typeAmount(argument.toStdString());
        }
    } else if (action == u"pick") {
        QVERIFY2(!blocked && pickWithKeyboard(window, argument), qPrintable(argument));
        expected.pickPlug(*tovracalc::plugFromName(argument.toStdString()));
    } else if (action == u"calculate") {
        clickThroughWindow(calculateButton(window));
        if (!blocked) {
            expected.calculate();
        }
    } else if (action == u"about") {
        clickThroughWindow(aboutButton(window));
        if (!blocked) {
            expected.pressAbout();
        }
    } else if (action == u"ok") {
        QCOMPARE(noticesOf(window).size(), 1);
        clickThroughWindow(noticesOf(window).first()->buttons().first());
        closeOpenNotice(expected, true);
    } else if (action == u"escape") {
        QCOMPARE(noticesOf(window).size(), 1);
        keyThroughWindow(*noticesOf(window).first(), Qt::Key_Escape);
        closeOpenNotice(expected, false);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + action));
    }
}

void closeThe(const QString &how, AppWindow &window)
{
    if (how == u"Ctrl+W") {
        keyThroughWindow(window, Qt::Key_W, Qt::ControlModifier);
    } else if (how == u"Ctrl+Q") {
        keyThroughWindow(window, Qt::Key_Q, Qt::ControlModifier);
    } else if (how == u"close control") {
        clickThroughWindow(window.findChild<QAbstractButton *>(QStringLiteral("closeButton")));
    } else {
        // QWindow::close goes the way of a window manager's or compositor's
        // close request: a close event from the platform window.
        window.windowHandle()->close();
    }
}

} // namespace

class WindowGroupTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void ctrlNOpensAFreshCalculatorBesideItsOrigin();
    void cascadeStartsAgainAtTheCornerPastTheScreensEdge_data();
    void cascadeStartsAgainAtTheCornerPastTheScreensEdge();
    void windowsDrivenApartKeepTheirOwnState_data();
    void windowsDrivenApartKeepTheirOwnState();
    void noticeIsModalToItsOwnWindowOnly();
    void closingOneWindowLeavesTheOthers_data();
    void closingOneWindowLeavesTheOthers();
    void ctrlQClosesEveryWindowWithItsNotices();
    void activatingAWindowHandsTheKeysToItsNotice();
    void windowKeysInANoticeActOnItsWindow_data();
    void windowKeysInANoticeActOnItsWindow();
    void eventLoopEndsWithZeroOnceTheLastWindowCloses_data();
    void eventLoopEndsWithZeroOnceTheLastWindowCloses();
    void lastWindowExitRunsOnlyAsTheLastWindowCloses_data();
    void lastWindowExitRunsOnlyAsTheLastWindowCloses();
};

void WindowGroupTest::cleanup()
{
    QApplication::closeAllWindows();
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void WindowGroupTest::ctrlNOpensAFreshCalculatorBesideItsOrigin()
{
    AppWindow *first = openWindow();
    QVERIFY(QTest::qWaitForWindowActive(first));
    first->move(100, 80);
    typeThroughWindow(*first, QStringLiteral("100"));
    clickThroughWindow(calculateButton(*first));

    AppWindow *second = pressNewWindow(*first);

    QVERIFY(second != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(second));
    QVERIFY2(stateOf(*second) == ContentState{}, qPrintable(describe(stateOf(*second))));
    QCOMPARE(QApplication::focusWidget(), amountEdit(*second));
    QCOMPARE(calculateButton(*second)->text(), QStringLiteral("Calculate"));
    QCOMPARE(second->pos(), QPoint(130, 110));
    QCOMPARE(stateOf(*first).realAmount, std::string("90.00 g"));
}

void WindowGroupTest::cascadeStartsAgainAtTheCornerPastTheScreensEdge_data()
{
    // The room between the first window and the right and bottom edges of
    // the screen's available area; the step is 30 pixels each way.
    QTest::addColumn<int>("roomRight");
    QTest::addColumn<int>("roomBelow");
    QTest::addColumn<bool>("startsAgain");
    QTest::newRow("the step just fits") << 30 << 30 << false;
    QTest::newRow("a pixel short on the right") << 29 << 100 << true;
    QTest::newRow("a pixel short below") << 100 << 29 << true;
}

void WindowGroupTest::cascadeStartsAgainAtTheCornerPastTheScreensEdge()
{
    QFETCH(int, roomRight);
    QFETCH(int, roomBelow);
    QFETCH(bool, startsAgain);
    AppWindow *first = openWindow();
    QVERIFY(QTest::qWaitForWindowActive(first));
    const QRect available = first->screen()->availableGeometry();
    const QSize frame = first->frameGeometry().size();
    const QPoint origin(available.right() + 1 - roomRight - frame.width(),
                        available.bottom() + 1 - roomBelow - frame.height());
    first->move(origin);
    QCOMPARE(first->frameGeometry().topLeft(), origin);

    AppWindow *second = pressNewWindow(*first);

    QVERIFY(second != nullptr);
    QCOMPARE(second->frameGeometry().topLeft(), startsAgain ? available.topLeft() : origin + QPoint(30, 30));
}

void WindowGroupTest::windowsDrivenApartKeepTheirOwnState_data()
{
    // Steps are "window action [argument]", window 0 or 1, separated by ";".
    QTest::addColumn<QString>("script");
    QTest::newRow("typing, picking and calculating stay in their window")
        << "0 type 100; 1 type 5; 0 pick Galdren; 1 calculate; 0 calculate; 1 pick Tuvik; 1 calculate";
    QTest::newRow("unlocking in one window leaves the other locked")
        << "0 about; 0 ok; 0 about; 0 ok; 1 about; 1 ok; 0 about; 0 ok; 0 about; 0 ok; 0 about; 0 ok; 0 ok;"
           " 0 pick Brusk; 0 calculate; 1 type 2; 1 calculate";
    QTest::newRow("a notice blocks its own window and no other")
        << "0 type 100; 0 about; 0 calculate; 0 type 7; 1 type 3; 1 calculate; 1 about; 1 escape; 0 ok;"
           " 0 calculate";
    QTest::newRow("both windows show their notices at once")
        << "0 about; 1 about; 1 ok; 1 about; 0 escape; 0 about; 0 ok; 1 ok";
}

void WindowGroupTest::windowsDrivenApartKeepTheirOwnState()
{
    QFETCH(QString, script);
    const QList<AppWindow *> windows = openTwoWindows();
    QCOMPARE(windows.size(), 2);
    ContentState expected[2];

    for (const QString &step : script.split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = step.split(u' ', Qt::SkipEmptyParts);
        const int index = words[0].toInt();
        perform(words[1], words.value(2), *windows[index], expected[index]);
        if (QTest::currentTestFailed()) {
            return;
        }
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(stateOf(*windows[i]) == expected[i],
                     qPrintable(QStringLiteral("after \"%1\", window %2 is %3, not %4")
                                    .arg(step.trimmed())
                                    .arg(i)
                                    .arg(describe(stateOf(*windows[i])), describe(expected[i]))));
            QCOMPARE(noticesOf(*windows[i]).size(), blockedByNotice(expected[i]) ? 1 : 0);
        }
    }
}

void WindowGroupTest::noticeIsModalToItsOwnWindowOnly()
{
    const QList<AppWindow *> windows = openTwoWindows();
    QCOMPARE(windows.size(), 2);

    clickThroughWindow(aboutButton(*windows[0]));
    QCOMPARE(noticesOf(*windows[0]).size(), 1);
    QMessageBox *notice = noticesOf(*windows[0]).first();

    QCOMPARE(notice->windowModality(), Qt::WindowModal);
    QCOMPARE(notice->windowHandle()->transientParent(), windows[0]->windowHandle());
    QVERIFY(noticesOf(*windows[1]).isEmpty());
}

void WindowGroupTest::closingOneWindowLeavesTheOthers_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+W") << "Ctrl+W";
    QTest::newRow("close control") << "close control";
    QTest::newRow("window manager close") << "window manager";
}

void WindowGroupTest::closingOneWindowLeavesTheOthers()
{
    QFETCH(QString, how);
    const QList<AppWindow *> windows = openTwoWindows();
    QCOMPARE(windows.size(), 2);
    typeThroughWindow(*windows[0], QStringLiteral("4"));
    clickThroughWindow(calculateButton(*windows[0]));
    const ContentState kept = stateOf(*windows[0]);
    QPointer<AppWindow> closing = windows[1];

    closeThe(how, *closing);

    QTRY_VERIFY(closing.isNull()); // its view and state went with it
    QCOMPARE(visibleTopLevels<AppWindow>(), QList<AppWindow *>{windows[0]});
    QVERIFY(stateOf(*windows[0]) == kept);
}

void WindowGroupTest::ctrlQClosesEveryWindowWithItsNotices()
{
    const QList<AppWindow *> windows = openTwoWindows();
    QCOMPARE(windows.size(), 2);
    clickThroughWindow(aboutButton(*windows[0]));
    QCOMPARE(noticesOf(*windows[0]).size(), 1);

    keyThroughWindow(*windows[1], Qt::Key_Q, Qt::ControlModifier);

    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

// A window that its notice blocks drops the keys it gets; activated, by a
// click, the taskbar or the window manager, it hands the keys to its notice.
void WindowGroupTest::activatingAWindowHandsTheKeysToItsNotice()
{
    const QList<AppWindow *> windows = openTwoWindows();
    QCOMPARE(windows.size(), 2);
    clickThroughWindow(aboutButton(*windows[0]));
    QCOMPARE(noticesOf(*windows[0]).size(), 1);
    const QMessageBox *notice = noticesOf(*windows[0]).first();
    windows[1]->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(windows[1]));

    windows[0]->windowHandle()->requestActivate();

    QTRY_COMPARE(QGuiApplication::focusWindow(), notice->windowHandle());
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    QTRY_VERIFY(noticesOf(*windows[0]).isEmpty());
    QVERIFY(!stateOf(*windows[0]).showZandelMessage);
    QCOMPARE(stateOf(*windows[0]).aboutClicks, 1);
}

void WindowGroupTest::windowKeysInANoticeActOnItsWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("windowsLeft");
    QTest::addColumn<bool>("noticeStays");
    QTest::newRow("Ctrl+N opens another window") << int(Qt::Key_N) << 3 << true;
    QTest::newRow("Ctrl+W closes the notice's window with it") << int(Qt::Key_W) << 1 << false;
    QTest::newRow("Ctrl+Q closes every window") << int(Qt::Key_Q) << 0 << false;
}

// A notice is a window of its own; the window's keys work in it as well.
void WindowGroupTest::windowKeysInANoticeActOnItsWindow()
{
    QFETCH(int, key);
    QFETCH(int, windowsLeft);
    QFETCH(bool, noticeStays);
    const QList<AppWindow *> windows = openTwoWindows();
    QCOMPARE(windows.size(), 2);
    QPointer<AppWindow> blocked = windows[0];
    clickThroughWindow(aboutButton(*blocked));
    QCOMPARE(noticesOf(*blocked).size(), 1);
    QPointer<QMessageBox> notice = noticesOf(*blocked).first();

    keyThroughWindow(*notice, Qt::Key(key), Qt::ControlModifier);

    QTRY_COMPARE(visibleTopLevels<AppWindow>().size(), windowsLeft);
    QCOMPARE(!notice.isNull() && notice->isVisible(), noticeStays);
    QCOMPARE(!blocked.isNull(), noticeStays);
    for (AppWindow *opened : visibleTopLevels<AppWindow>()) {
        if (!windows.contains(opened)) {
            QVERIFY(QTest::qWaitForWindowActive(opened));
            QVERIFY(stateOf(*opened) == ContentState{});
        }
    }
}

void WindowGroupTest::eventLoopEndsWithZeroOnceTheLastWindowCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("eachWindow");
    QTest::newRow("Ctrl+Q in one window") << "Ctrl+Q" << false;
    QTest::newRow("Ctrl+W in each window") << "Ctrl+W" << true;
    QTest::newRow("close control of each window") << "close control" << true;
    QTest::newRow("window manager close of each window") << "window manager" << true;
}

void WindowGroupTest::eventLoopEndsWithZeroOnceTheLastWindowCloses()
{
    QFETCH(QString, how);
    QFETCH(bool, eachWindow);
    const QList<AppWindow *> windows = openTwoWindows();
    QCOMPARE(windows.size(), 2);
    clickThroughWindow(aboutButton(*windows[1]));
    QCOMPARE(noticesOf(*windows[1]).size(), 1);
    QMessageBox *notice = noticesOf(*windows[1]).first();

    QTimer::singleShot(0, windows[0], [&] {
        closeThe(how, *windows[0]);
        if (eachWindow) {
            keyThroughWindow(*notice, Qt::Key_Escape);
            closeThe(how, *windows[1]);
        }
    });
    QTimer watchdog;
    watchdog.callOnTimeout([] { QCoreApplication::exit(1); });
    watchdog.start(5000);

    QCOMPARE(QApplication::exec(), 0);
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void WindowGroupTest::lastWindowExitRunsOnlyAsTheLastWindowCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("noticeOpen");
    QTest::addColumn<bool>("noticeShownAtTheEnd");
    QTest::newRow("Ctrl+W in each window") << "Ctrl+W" << false << false;
    QTest::newRow("close control of each window") << "close control" << false << false;
    QTest::newRow("window manager close of each window") << "window manager" << false << false;
    QTest::newRow("Ctrl+Q in one window") << "Ctrl+Q" << false << false;
    QTest::newRow("Ctrl+W in the last window's notice") << "Ctrl+W" << true << true;
    // Qt closes the notices first, so that no window is blocked when its turn comes.
    QTest::newRow("Ctrl+Q in a notice") << "Ctrl+Q" << true << false;
}

// Where hiding a window may crash the process, the program ends from the
// close of its last window, while that window and its notice are still
// shown, and from no other close.
void WindowGroupTest::lastWindowExitRunsOnlyAsTheLastWindowCloses()
{
    QFETCH(QString, how);
    QFETCH(bool, noticeOpen);
    QFETCH(bool, noticeShownAtTheEnd);
    const QList<AppWindow *> windows = openTwoWindows();
    QCOMPARE(windows.size(), 2);
    QPointer<QMessageBox> notice;
    struct Shown
    {
        qsizetype windows;
        bool notice;
    };
    QList<Shown> ends;
    LastWindowExit lastWindowExit(*QCoreApplication::instance(), [&] {
        ends.append({visibleTopLevels<AppWindow>().size(), !notice.isNull() && notice->isVisible()});
    });

    if (how != u"Ctrl+Q") {
        closeThe(how, *windows[0]);
        QTRY_COMPARE(visibleTopLevels<AppWindow>().size(), 1);
        QCOMPARE(ends.size(), 0);
    }
    if (noticeOpen) {
        clickThroughWindow(aboutButton(*windows[1]));
        QCOMPARE(noticesOf(*windows[1]).size(), 1);
        notice = noticesOf(*windows[1]).first();
        keyThroughWindow(*notice, how == u"Ctrl+Q" ? Qt::Key_Q : Qt::Key_W, Qt::ControlModifier);
    } else {
        closeThe(how, *windows[1]);
    }

    // The close goes on as usual once the exit returns, as here it does.
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
    QCOMPARE(ends.size(), 1);
    QCOMPARE(ends[0].windows, 1);
    QCOMPARE(ends[0].notice, noticeShownAtTheEnd);
}

QTEST_MAIN(WindowGroupTest)
#include "window_group_test.moc"
