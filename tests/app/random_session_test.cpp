// Thousands of random user events on the real widgets of two or three
// windows at once, opened with Ctrl+N and closed with Ctrl+W among the
// events; after each one, what every window shows must agree with its own
// state, and no other window's state may have changed.
//
// The events come from one seed, so a run can be repeated: TOVRACALC_SEED
// unset (or "fixed") is the fixed seed, which every build's tests run;
// "new" draws one (./dev test quick does); a number replays that one.
#include "support/view_driver.h"

#include "app/app_window.h"
#include "ui/content_view.h"

#include <QAbstractItemView>

#include <cstdint>
#include <random>

using namespace tovracalc::testing;
using tovracalc::AppWindow;
using tovracalc::ContentState;
using tovracalc::ContentView;

namespace {

const QString makerTitle = QStringLiteral("Zandel Enterprise 2025");
const QString unlockTitle = QStringLiteral("Brusk Unlocked!");
constexpr qsizetype mostWindows = 3;
constexpr std::uint64_t fixedSeed = 20261225;

// How to run the events of seed again; the preset is the one that ran them,
// since the builds differ (the sanitizers' among them).
QString replay(std::uint64_t seed)
{
    return QStringLiteral("replay it with TOVRACALC_SEED=%1 and the same ctest preset, as in "
                          "TOVRACALC_SEED=%1 ctest --preset quick -R random_session")
        .arg(seed);
}

class RandomUser
{
public:
    explicit RandomUser(std::uint64_t seed) : m_random(seed)
    {}

    // Picks which window the next event goes to.
    qsizetype pickWindow(qsizetype count)
    {
        return pick(static_cast<int>(count));
    }

    // One event at window, as a person could make it: with its notice up,
    // only the notice can be answered, since it blocks the window. Opening
    // and closing windows changes windows.
    QString act(QList<AppWindow *> &windows, qsizetype index)
    {
        AppWindow &window = *windows[index];
        ContentView &view = *window.contentView();
        if (const QList<QMessageBox *> notices = noticesOf(view); !notices.isEmpty()) {
            if (chance(2)) {
                click(notices.first()->buttons().first());
                return QStringLiteral("OK");
            }
            QTest::keyClick(notices.first(), Qt::Key_Escape);
            return QStringLiteral("Escape");
        }
        switch (pick(10)) {
        case 0:
            typeAmount(view, randomText());
            return QStringLiteral("type");
        case 1:
            for (int n = pick(4); n >= 0; --n) {
                QTest::keyClick(amountEdit(view), Qt::Key_Backspace);
            }
            return QStringLiteral("delete");
        case 2: {
            const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};
            plugPicker(view)->setFocus();
            QTest::keyClick(plugPicker(view), keys[pick(4)]);
            return QStringLiteral("picker key");
        }
        case 3:
            return pickWithMouse(view);
        case 4:
        case 5:
            click(calculateButton(view));
            return QStringLiteral("Calculate");
        case 6:
            if (windows.size() < mostWindows) {
                return openAnother(windows, window);
            }
            [[fallthrough]];
        case 7:
            if (windows.size() > 1) {
                keyThroughWindow(window, Qt::Key_W, Qt::ControlModifier);
                windows.removeAt(index);
                return QStringLiteral("Ctrl+W");
            }
            [[fallthrough]];
        default:
            click(aboutButton(view));
            return QStringLiteral("About");
        }
    }

private:
    int pick(int count)
    {
        return std::uniform_int_distribution<int>(0, count - 1)(m_random);
    }

    bool chance(int oneIn)
    {
        return pick(oneIn) == 0;
    }

    QString randomText()
    {
        // The non-ASCII pieces (euro, u umlaut, infinity, R caron, a CJK
        // ideograph, an emoji) are written as escapes: clang-format's releases
        // measure such characters differently and would each pad the table their way.
        static const QStringList pieces{
            "1",   "0", "9",  ".",      ",",      "-",      "+",      "e",      "x",          "a",    "inf",
            "nan", " ", "\t", "\u20AC", "\u00FC", "\u221E", "\u0158", "\u6F22", "\U0001F642", "0x1A", "100"};
        const int length = chance(50) ? 300 + pick(1200) : pick(12);
        QString text;
        for (int i = 0; i < length; ++i) {
            text += pieces[pick(static_cast<int>(pieces.size()))];
        }
        return text;
    }

    QString pickWithMouse(ContentView &view)
    {
        QComboBox *picker = plugPicker(view);
        QTest::mouseClick(picker, Qt::LeftButton);
        QAbstractItemView *list = picker->view();
        if (!list->isVisible()) {
            return QStringLiteral("picker click (no list)");
        }
        const QModelIndex row = list->model()->index(pick(picker->count()), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
        if (list->isVisible()) {
            picker->hidePopup();
        }
        return QStringLiteral("picker mouse");
    }

    static QString openAnother(QList<AppWindow *> &windows, AppWindow &window)
    {
        keyThroughWindow(window, Qt::Key_N, Qt::ControlModifier);
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *opened = qobject_cast<AppWindow *>(widget);
            if (opened != nullptr && opened->isVisible() && !windows.contains(opened)) {
                windows << opened;
                return QStringLiteral("Ctrl+N");
            }
        }
        return QStringLiteral("Ctrl+N (no window opened)");
    }

    std::mt19937_64 m_random;
};

// What a person sees must be what the state says.
QString disagreement(ContentView &view)
{
    const tovracalc::ContentState &state = view.state();
    QStringList notices;
    for (const QMessageBox *notice : noticesOf(view)) {
        notices << notice->text();
    }
    if (notices.contains(makerTitle) != state.showZandelMessage) {
        return QStringLiteral("maker notice shown: %1, flag: %2")
            .arg(notices.contains(makerTitle))
            .arg(state.showZandelMessage);
    }
    if (notices.contains(unlockTitle) != state.showUnlockMessage) {
        return QStringLiteral("unlock notice shown: %1, flag: %2")
            .arg(notices.contains(unlockTitle))
            .arg(state.showUnlockMessage);
    }
    if (calculateButton(view)->text() !=
        (state.bruskActivated ? QStringLiteral("NEŘEŠ") : QStringLiteral("Calculate"))) {
        return QStringLiteral("button reads ") + calculateButton(view)->text();
    }
    if (resultText(view) != QString::fromStdString(state.realAmount)) {
        return QStringLiteral("result box shows ") + resultText(view).left(40);
    }
    if (amountEdit(view)->text().toStdString() != state.amount) {
        return QStringLiteral("field holds other text than the amount");
    }
    QComboBox *picker = plugPicker(view);
    if (picker->count() != (state.bruskUnlocked ? 5 : 4)) {
        return QStringLiteral("picker has %1 rows").arg(picker->count());
    }
    if (picker->currentText() != QString::fromUtf8(rawValue(state.selectedPlug).data())) {
        return QStringLiteral("picker shows ") + picker->currentText();
    }
    return {};
}

bool fillIs(ContentView &view, const QColor &expected)
{
    QPushButton *button = calculateButton(view);
    const QImage picture = button->grab().toImage();
    return picture.pixelColor(10, button->height() / 2) == expected;
}

} // namespace

class RandomSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void screenAgreesWithStateAfterEveryEvent();

private:
    std::uint64_t m_seed = 0;
};

// The seed TOVRACALC_SEED asks for, printed before anything else, so that
// any run's log is enough to replay it.
void RandomSessionTest::initTestCase()
{
    const QByteArray asked = qgetenv("TOVRACALC_SEED");
    const char *origin = "the fixed seed";
    bool isNumber = true;
    m_seed = fixedSeed;
    if (asked == "new") {
        origin = "a new seed";
        m_seed = std::random_device{}();
    } else if (!asked.isEmpty() && asked != "fixed") {
        origin = "the seed asked for";
        m_seed = asked.toULongLong(&isNumber);
    }
    QVERIFY2(isNumber,
             qPrintable(QStringLiteral("TOVRACALC_SEED is %1, neither a number, \"new\" nor \"fixed\"")
                            .arg(QString::fromLocal8Bit(asked))));
    qInfo("random session: %s, %llu; %s", origin, static_cast<unsigned long long>(m_seed),
          qPrintable(replay(m_seed)));
}

void RandomSessionTest::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void RandomSessionTest::screenAgreesWithStateAfterEveryEvent()
{
    const std::uint64_t seed = m_seed;
    QList<AppWindow *> windows{tovracalc::openWindow()};
    QVERIFY(QTest::qWaitForWindowActive(windows.first()));
    RandomUser user(seed);

    QStringList recent;
    for (int event = 0; event < 3000; ++event) {
        const qsizetype acting = user.pickWindow(windows.size());
        QList<std::pair<AppWindow *, ContentState>> others;
        for (AppWindow *window : windows) {
            if (window != windows[acting]) {
                others.emplace_back(window, window->contentView()->state());
            }
        }
        recent << QStringLiteral("%1 at window %2").arg(user.act(windows, acting)).arg(acting);
        if (recent.size() > 8) {
            recent.removeFirst();
        }
        const auto where = [&](const QString &problem) {
            return QStringLiteral("seed %1, event %2 after [%3]: %4; %5")
                .arg(seed)
                .arg(event)
                .arg(recent.join(u", "), problem, replay(seed));
        };
        for (const auto &[window, before] : others) {
            QVERIFY2(!windows.contains(window) || window->contentView()->state() == before,
                     qPrintable(where(QStringLiteral("another window's state changed"))));
        }
        for (qsizetype i = 0; i < windows.size(); ++i) {
            ContentView &view = *windows[i]->contentView();
            const QString problem = disagreement(view);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(where(QStringLiteral("window %1: %2").arg(i).arg(problem))));
            QVERIFY2(fillIs(view, view.state().bruskActivated ? Qt::red : Qt::blue),
                     qPrintable(where(QStringLiteral("window %1: button fill").arg(i))));
        }
    }
    QApplication::closeAllWindows();
}

QTEST_MAIN(RandomSessionTest)
#include "random_session_test.moc"
