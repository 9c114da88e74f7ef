// The manual page's KEYBOARD section names every key the program answers.
// The keys come from the program itself, not from a list kept here: the
// shortcuts and actions on a real window, its notice and the result box's
// menu, and every key that, pressed on one of the window's controls, changes
// anything a person could notice (the state, the focus, an open list, menu
// or notice, the clipboard, the windows). Editing keys inside the amount
// field are the text field's own and are left to the page's one sentence on
// them.
#include "app/app_window.h"
#include "ui/content_view.h"

#include "support/view_driver.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QRegularExpression>
#include <QShortcut>
#include <QTest>

#include <memory>
#include <utility>

using namespace tovracalc::testing;
using tovracalc::AppWindow;
using tovracalc::ContentState;

namespace {

// One key, as the manual page spells it: keys by the names on the keys,
// not Qt's short ones, and Return and the keypad's Enter as the one key
// "Enter", as keyboards label them.
QString keyName(const QKeySequence &sequence)
{
    QString name = sequence.toString(QKeySequence::PortableText);
    for (const auto &[qt, manual] :
         {std::pair{"Return", "Enter"}, std::pair{"PgUp", "Page Up"}, std::pair{"PgDown", "Page Down"},
          std::pair{"Esc", "Escape"}, std::pair{"Ins", "Insert"}, std::pair{"Del", "Delete"}}) {
        name.replace(QRegularExpression(QStringLiteral("\\b%1$").arg(QLatin1String(qt))),
                     QLatin1String(manual));
    }
    return name;
}

// The keys the KEYBOARD section's entries are headed by, in the same spelling.
QSet<QString> keysInManual()
{
    QFile manual(QStringLiteral(TOVRACALC_MANUAL));
    if (!manual.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString page = QString::fromUtf8(manual.readAll());
    const qsizetype start = page.indexOf(QStringLiteral("\n.SH KEYBOARD\n"));
    const qsizetype end = page.indexOf(QStringLiteral("\n.SH "), start + 1);
    const QStringList lines = page.mid(start, end - start).split(QLatin1Char('\n'));
    QSet<QString> keys;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != QStringLiteral(".TP")) {
            continue;
        }
        // ".BR Up \", \" Down" or ".B Tab\fR, \fPShift+Tab": fonts and quotes out.
        QString tag = lines[i + 1];
        tag.remove(QRegularExpression(QStringLiteral("^\\.[BIR]+ |\\\\f[BIRP]|\"")));
        for (const QString &key : tag.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            keys.insert(key.trimmed());
        }
    }
    return keys;
}

// What a person could notice of the windows, to tell whether a key did anything.
struct Seen
{
    QList<ContentState> states;
    QString focus;
    QString popup;
    QStringList notices;
    QString clipboard;
    QList<Qt::WindowStates> windows;

    bool operator==(const Seen &) const = default;
};

// What a key changed, for the failure message.
QString changes(const Seen &before, const Seen &after)
{
    QStringList changed;
    if (before.states != after.states) {
        changed << QStringLiteral("state");
    }
    if (before.focus != after.focus) {
        changed << QStringLiteral("focus to ") + after.focus;
    }
    if (before.popup != after.popup) {
        changed << QStringLiteral("popup ") + after.popup;
    }
    if (before.notices != after.notices) {
        changed << QStringLiteral("notices");
    }
    if (before.clipboard != after.clipboard) {
        changed << QStringLiteral("clipboard");
    }
    if (before.windows != after.windows) {
        changed << QStringLiteral("windows");
    }
    return changed.join(QLatin1Char(' '));
}

Seen look(bool ignoringTheAmount)
{
    Seen seen;
    for (AppWindow *window : visibleTopLevels<AppWindow>()) {
        ContentState state = window->contentView()->state();
        if (ignoringTheAmount) {
            state.amount.clear();
        }
        seen.states << state;
        seen.windows << window->windowState();
    }
    if (const QWidget *focus = QApplication::focusWidget()) {
        seen.focus = focus->objectName() + QLatin1Char('/') + QString::number(focus->hasFocus());
    }
    if (const QWidget *popup = QApplication::activePopupWidget()) {
        seen.popup = QString::fromLatin1(popup->metaObject()->className());
    }
    seen.notices = openNoticeTitles();
    seen.clipboard = QGuiApplication::clipboard()->text();
    return seen;
}

// The keys tried on every control: every key that is not a character, and
// the letters with Ctrl, each bare and with each modifier.
QList<QKeySequence> keysToTry()
{
    QList<Qt::Key> keys{Qt::Key_Space, Qt::Key_Menu, Qt::Key_Help};
    // Shift+Tab is Tab with Shift here; X11 sends Backtab for it, which Qt takes as the same.
    for (int key = Qt::Key_Escape; key <= Qt::Key_Clear; ++key) {
        if (key != Qt::Key_Backtab) {
            keys << static_cast<Qt::Key>(key);
        }
    }
    for (int key = Qt::Key_Home; key <= Qt::Key_PageDown; ++key) {
        keys << static_cast<Qt::Key>(key);
    }
    for (int key = Qt::Key_F1; key <= Qt::Key_F12; ++key) {
        keys << static_cast<Qt::Key>(key);
    }
    QList<QKeySequence> sequences;
    for (const Qt::Key key : keys) {
        for (const Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
              Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
            sequences << QKeySequence(QKeyCombination(modifiers, key));
        }
    }
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) {
        sequences << QKeySequence(QKeyCombination(Qt::ControlModifier, static_cast<Qt::Key>(key)));
        sequences << QKeySequence(
            QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, static_cast<Qt::Key>(key)));
    }
    return sequences;
}

// A window as a person leaves it after calculating 100 with the second
// supplier, so that the picker can move both ways, the focus on control.
std::unique_ptr<AppWindow> windowFocusedOn(const QString &control)
{
    auto window = std::make_unique<AppWindow>();
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) {
        return nullptr;
    }
    typeAmount(*window, QStringLiteral("100"));
    if (!pickWithKeyboard(*window, QStringLiteral("Tuvik"))) {
        return nullptr;
    }
    click(calculateButton(*window));
    QGuiApplication::clipboard()->clear();
    window->findChild<QWidget *>(control)->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    return window;
}

void closeEverything()
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    QApplication::closeAllWindows();
    QCoreApplication::processEvents();
}

} // namespace

class ManualKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void everyShortcutAndActionIsInTheManual();
    void everyKeyAControlAnswersIsInTheManual_data();
    void everyKeyAControlAnswersIsInTheManual();
};

void ManualKeysTest::cleanup()
{
    closeEverything();
    QTRY_VERIFY(visibleTopLevels<QWidget>().isEmpty());
}

void ManualKeysTest::everyShortcutAndActionIsInTheManual()
{
    const QSet<QString> manual = keysInManual();
    QVERIFY2(!manual.isEmpty(), "the manual page has no KEYBOARD entries");
    std::unique_ptr<AppWindow> window = windowFocusedOn(QStringLiteral("resultBox"));
    QVERIFY(window);
    // The result box's menu, with its Copy, and a notice with the window's keys on it.
    QTest::keyClick(child<QWidget>(*window, "resultBox"), Qt::Key_Menu);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QList<QKeySequence> bound;
    for (const QAction *action : QApplication::activePopupWidget()->findChildren<QAction *>()) {
        bound << action->shortcuts();
    }
    QApplication::activePopupWidget()->close();
    click(aboutButton(*window));
    QTRY_VERIFY(openNotice() != nullptr);

    for (QWidget *topLevel : QApplication::topLevelWidgets()) {
        for (const QShortcut *shortcut : topLevel->findChildren<QShortcut *>()) {
            bound << shortcut->keys();
        }
        for (const QAction *action : topLevel->findChildren<QAction *>()) {
            bound << action->shortcuts();
        }
    }
    QVERIFY2(bound.size() >= 4, "found fewer bindings than the window's own three keys and Copy");
    QStringList missing;
    for (const QKeySequence &key : std::as_const(bound)) {
        if (!manual.contains(keyName(key)) && !missing.contains(keyName(key))) {
            missing << keyName(key);
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("bound but not in the manual page's KEYBOARD: ") +
                                           missing.join(QStringLiteral(", "))));
}

void ManualKeysTest::everyKeyAControlAnswersIsInTheManual_data()
{
    QTest::addColumn<QString>("control");
    for (const char *control : {"amountEdit", "plugPicker", "calculateButton", "resultBox", "aboutButton",
                                "closeButton", "minimizeButton"}) {
        QTest::newRow(control) << QString::fromLatin1(control);
    }
}

// A key with a modifier that does just what the bare key does is the bare
// key's entry; one that does something else needs an entry of its own.
void ManualKeysTest::everyKeyAControlAnswersIsInTheManual()
{
    QFETCH(QString, control);
    const QSet<QString> manual = keysInManual();
    QVERIFY2(!manual.isEmpty(), "the manual page has no KEYBOARD entries");
    const bool inTheField = control == QStringLiteral("amountEdit");

    std::unique_ptr<AppWindow> window;
    Seen before;
    QHash<int, Seen> bareEffect;
    QStringList answered;
    QStringList missing;
    for (const QKeySequence &key : keysToTry()) {
        if (!window) {
            window = windowFocusedOn(control);
            QVERIFY(window);
            before = look(inTheField);
        }
        const QKeyCombination combination = key[0];
        QVERIFY(QApplication::focusWindow() != nullptr);
        QTest::keyClick(QApplication::focusWindow(), combination.key(), combination.keyboardModifiers());
        QCoreApplication::processEvents();
        const Seen after = look(inTheField);
        const bool bare = combination.keyboardModifiers() == Qt::NoModifier;
        if (bare) {
            bareEffect.insert(combination.key(), after);
        }
        if (after == before) {
            continue;
        }
        const bool sameAsBare = !bare && bareEffect.value(combination.key()) == after &&
                                manual.contains(keyName(QKeySequence(combination.key())));
        answered << keyName(key) + QStringLiteral(" (") + changes(before, after) + QLatin1Char(')');
        if (!sameAsBare && !manual.contains(keyName(key))) {
            missing << keyName(key) + QStringLiteral(" (") + changes(before, after) + QLatin1Char(')');
        }
        window.reset();
        closeEverything();
    }
    qInfo("%s answers %s", qPrintable(control), qPrintable(answered.join(QStringLiteral(", "))));
    QVERIFY2(!answered.isEmpty(), "no key did anything: the probe sees nothing");
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("answered but not in the manual page's KEYBOARD: ") +
                        missing.join(QStringLiteral(", "))));
}

QTEST_MAIN(ManualKeysTest)
#include "manual_keys_test.moc"
