// What the view tells screen readers, and what they can do with it: the
// announcements, the amount field's interface and its bound, the picker's
// list, the Calculate button's description and the copy's confirmation. The
// widgets are driven as a person would; what a screen reader would take is
// read through Qt's accessibility interfaces and events.
#include "accessibility_events.h"
#include "support/view_driver.h"

#include "ui/content_view.h"
#include "ui/text_range.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QVersionNumber>

#include <climits>

using namespace tovracalc::testing;
using tovracalc::ContentView;

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The names of an accessible's children, walked as a client walks the tree.
QStringList childNames(const QAccessibleInterface *parent)
{
    QStringList names;
    for (int index = 0; index < parent->childCount(); ++index) {
        const QAccessibleInterface *item = parent->child(index);
        names << (item != nullptr ? item->text(QAccessible::Name) : QStringLiteral("(missing)"));
    }
    return names;
}

const QString emoji = QString::fromUtf8("😀"); // two UTF-16 code units

// An edit a screen reader makes through the field's editable text interface,
// or by setting its value.
void editAsAScreenReader(QAccessibleInterface *field, const QString &kind, int start, int end,
                         const QString &text)
{
    if (kind == QLatin1String("insert")) {
        field->editableTextInterface()->insertText(start, text);
    } else if (kind == QLatin1String("delete")) {
        field->editableTextInterface()->deleteText(start, end);
    } else if (kind == QLatin1String("replace")) {
        field->editableTextInterface()->replaceText(start, end, text);
    } else {
        field->setText(QAccessible::Value, text);
    }
}

qsizetype indexOfEvent(const QList<AccessibilityEvent> &events, QAccessible::Event type,
                       const QObject *object)
{
    for (qsizetype index = 0; index < events.size(); ++index) {
        if (events[index].type == type && events[index].object == object) {
            return index;
        }
    }
    return -1;
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void calculateIsToldOnlyWhenItWritesAResult_data();
    void calculateIsToldOnlyWhenItWritesAResult();
    void fieldEditsFromAScreenReaderKeepTheBound_data();
    void fieldEditsFromAScreenReaderKeepTheBound();
    void textRangesAreClampedToTheText_data();
    void textRangesAreClampedToTheText();
    void fieldMeasuresARangeAsItsCharacters_data();
    void fieldMeasuresARangeAsItsCharacters();
    void fieldTextIsOneAttributeRun();
    void fieldCharactersArePlacedWhereTheyAreDrawn();
    void fieldIsSelectedOnlyOnceTheFocusIsTold_data();
    void fieldIsSelectedOnlyOnceTheFocusIsTold();
    void copyIsConfirmedOnce_data();
    void copyIsConfirmedOnce();
    void copyMenuTellsItsShortcut();
    void menuFromTheKeyboardFocusesCopy_data();
    void menuFromTheKeyboardFocusesCopy();
    void nereshIsDescribedForScreenReaders();
    void pickerListsItsSuppliersInTheTree_data();
    void pickerListsItsSuppliersInTheTree();
    void listMadeOnRequestMarksTheCurrentSupplier();
    void focusIsToldAgainAsAMenuCloses_data();
    void focusIsToldAgainAsAMenuCloses();
};

void AccessibilityTest::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void AccessibilityTest::calculateIsToldOnlyWhenItWritesAResult_data()
{
    QTest::addColumn<QString>("firstAmount");
    QTest::addColumn<QString>("firstPlug");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("plug");
    QTest::addColumn<QStringList>("told");
    const QStringList nothing;
    QTest::newRow("a result is told") << QString() << QString() << "100"
                                      << "Galdren" << QStringList{"130.00 g"};
    QTest::newRow("the same result again is told again") << "100"
                                                         << "Galdren"
                                                         << "100"
                                                         << "Galdren" << QStringList{"130.00 g"};
    const QString infinity = QString::fromUtf8("∞");
    // Orca 48, which comes with Qt 6.8, says the focused button's new label
    // NEŘEŠ itself; Orca 43, with Qt 6.4, hears it only with the result.
    const QString turnedRed =
        QLibraryInfo::version() >= QVersionNumber(6, 8)
            ? QStringLiteral(
                  "The button turned red: Brusk gives no result. Pick another supplier to calculate.")
            : QString::fromUtf8("The button turned red and reads NEŘEŠ: Brusk gives no result. Pick another "
                                "supplier to calculate.");
    QTest::newRow("Brusk's result is told with the button turning red")
        << QString() << QString() << "100"
        << "Brusk" << QStringList{infinity + ". " + turnedRed};
    QTest::newRow("Brusk's result again, the button red already, is told alone")
        << "100"
        << "Brusk"
        << "7"
        << "Brusk" << QStringList{infinity};
    QTest::newRow("an empty amount tells nothing") << "100"
                                                   << "Galdren" << QString() << "Galdren" << nothing;
    QTest::newRow("an empty amount after leaving Brusk tells nothing")
        << "100"
        << "Brusk" << QString() << "Fenno" << nothing;
}

// A press that writes a result is told, even the result already shown: the
// person asked for it. A press that writes nothing tells nothing: it would
// only repeat a result from before. The button turning red is told with the
// result that turns it, and only then.
void AccessibilityTest::calculateIsToldOnlyWhenItWritesAResult()
{
    QFETCH(QString, firstAmount);
    QFETCH(QString, firstPlug);
    QFETCH(QString, amount);
    QFETCH(QString, plug);
    QFETCH(QStringList, told);
    ShownView shown;
    ContentView &view = shown.view;
    QVERIFY(unlockBrusk(view));
    ScreenReaderEvents screenReader;
    if (!firstAmount.isEmpty()) {
        typeAmount(view, firstAmount);
        QVERIFY(pickWithKeyboard(view, firstPlug));
        click(calculateButton(view));
    }
    typeAmount(view, amount);
    QVERIFY(pickWithKeyboard(view, plug));
    screenReader.takeAnnouncements();

    click(calculateButton(view));

    QCOMPARE(screenReader.takeAnnouncements(), told);
}

void AccessibilityTest::fieldEditsFromAScreenReaderKeepTheBound_data()
{
    const int limit = ContentView::maxAmountLength;
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    const auto row = [](const char *behaviour, const QString &before, const char *kind, int start, int end,
                        const QString &text, const QString &after) {
        QTest::newRow(behaviour) << before << QString::fromLatin1(kind) << start << end << text << after;
    };
    const QString zeros = QString(limit - 2, u'0');

    row("an insert goes where it is asked", "100", "insert", 1, 1, "5", "1500");
    row("an insert past the end goes to the end, unpadded", "100", "insert", 1000000, 0, "5", "1005");
    row("an insert before the start goes to the start", "100", "insert", -5, 0, "5", "5100");
    row("an insert that fills the field is kept whole", "1.", "insert", 2, 0, zeros, "1." + zeros);
    row("an insert one past the limit is refused whole", "1.", "insert", 2, 0, zeros + "0", "1.");
    row("a million digits inserted are refused whole", "100", "insert", 3, 0,
        QStringLiteral("1").repeated(1000000), "100");
    row("new contents replace the whole text", "100", "replace", 0, 3, "250", "250");
    row("new contents of 70,000 digits are refused whole", "100", "replace", 0, 3,
        QStringLiteral("7").repeated(70000), "100");
    row("a replacement past the end replaces to the end", "100", "replace", 1, 1000, "9", "19");
    row("a value of 70,000 digits is refused whole", "100", "value", 0, 0,
        QStringLiteral("7").repeated(70000), "100");
    row("a value within the bound is the new text", "100", "value", 0, 0, "42", "42");
    row("a delete takes its range", "12345", "delete", 1, 3, QString(), "145");
    row("a delete past the end takes the rest", "12345", "delete", 2, 99, QString(), "12");
    row("a delete that ends before it starts takes nothing", "12345", "delete", 3, 1, QString(), "12345");
    row("40,000 emoji are refused whole, not cut in a pair", QString(), "replace", 0, 0,
        emoji.repeated(40000), QString());
    row("32,768 emoji fill the field whole", QString(), "replace", 0, 0, emoji.repeated(limit / 2),
        emoji.repeated(limit / 2));
    row("an insert between a pair's halves goes before the pair", "1" + emoji + "2", "insert", 2, 0, "5",
        "15" + emoji + "2");
    row("a delete ending inside a pair takes the pair", "1" + emoji + "2", "delete", 0, 2, QString(), "2");
    row("a delete starting inside a pair takes the pair", "1" + emoji + "2", "delete", 2, 4, QString(), "1");
}

// Whatever a screen reader asks, the field never holds more than its bound,
// never a cut, padded or half-paired text: an edit that does not fit is
// refused whole, as a paste is, and what it keeps reaches the state through
// the field's own change, as typing does.
void AccessibilityTest::fieldEditsFromAScreenReaderKeepTheBound()
{
    QFETCH(QString, before);
    QFETCH(QString, kind);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QString, after);
    ShownView shown;
    QLineEdit *edit = amountEdit(shown.view);
    edit->setFocus();
    QGuiApplication::clipboard()->setText(before);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), before);
    QSignalSpy rejected(edit, &QLineEdit::inputRejected);

    editAsAScreenReader(accessible(edit), kind, start, end, text);

    QCOMPARE(edit->text().size(), after.size());
    QVERIFY(edit->text() == after);
    QCOMPARE(shown.view.state().amount, after.toStdString());
    const bool refused = after == before && !text.isEmpty();
    QCOMPARE(!rejected.isEmpty(), refused);
}

void AccessibilityTest::textRangesAreClampedToTheText_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    const auto row = [](const char *behaviour, const char *widget, int start, int end, const char *text) {
        QTest::newRow(behaviour) << widget << start << end << QString::fromUtf8(text);
    };
    for (const auto &[widget, shown] : {std::pair("amountEdit", "100"), std::pair("resultBox", "90.00 g"),
                                        std::pair("plugPicker", "Orbo")}) {
        const QByteArray name(widget);
        row(name + ": the widest range is the whole text", widget, INT_MIN, INT_MAX, shown);
        row(name + ": a range from INT_MAX to INT_MIN is empty", widget, INT_MAX, INT_MIN, "");
        row(name + ": a start before the text starts it", widget, INT_MIN, 2, QByteArray(shown).left(2));
        row(name + ": an end past the text ends it", widget, 1, INT_MAX, QByteArray(shown).mid(1));
    }
}

// Any client on the accessibility bus can ask for any range; each text
// interface answers with the part of its text the range covers, computed
// without arithmetic that overflows (GetText(INT_MIN, INT_MAX) did).
void AccessibilityTest::textRangesAreClampedToTheText()
{
    QFETCH(QString, widget);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    ShownView shown;
    typeAmount(shown.view, "100");
    click(calculateButton(shown.view));

    QAccessibleTextInterface *textInterface =
        accessible(child<QWidget>(shown.view, qPrintable(widget)))->textInterface();

    QCOMPARE(textInterface->text(start, end), text);
}

void AccessibilityTest::fieldMeasuresARangeAsItsCharacters_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const QString mixed = QString::fromUtf8("12\u05D0\u05D1\u05D2") + emoji + QStringLiteral("34");
    QTest::newRow("digits") << QStringLiteral("12345") << 1 << 4;
    QTest::newRow("the whole text") << QStringLiteral("12345") << 0 << 5;
    QTest::newRow("a right-to-left run inside") << mixed << 1 << 6;
    QTest::newRow("across an emoji") << mixed << 4 << 9;
}

// A client asks for the extents of a range (GetRangeExtents); the field
// measures it in one layout of the line, and it is the rectangle its
// characters take, each where it is drawn.
void AccessibilityTest::fieldMeasuresARangeAsItsCharacters()
{
    QFETCH(QString, amount);
    QFETCH(int, start);
    QFETCH(int, end);
    ShownView shown;
    QLineEdit *edit = amountEdit(shown.view);
    edit->setText(amount);
    QAccessibleTextInterface *text = accessible(edit)->textInterface();
    const auto *range = dynamic_cast<const tovracalc::RangeExtents *>(text);
    QVERIFY(range != nullptr);

    QRect characters;
    for (int offset = start; offset < end; ++offset) {
        characters |= text->characterRect(offset);
    }

    const QRect measured = range->rangeRect(start, end);
    QVERIFY(!measured.isEmpty());
    QVERIFY2(std::abs(measured.left() - characters.left()) <= 1 &&
                 std::abs(measured.right() - characters.right()) <= 1,
             qPrintable(QStringLiteral("measured %1 to %2, the characters take %3 to %4")
                            .arg(measured.left())
                            .arg(measured.right())
                            .arg(characters.left())
                            .arg(characters.right())));
    QCOMPARE(measured.top(), characters.top());
    QCOMPARE(measured.bottom(), characters.bottom());
    QCOMPARE(range->rangeRect(end, end), QRect());
}

// Orca joins the runs of a text's attributes to read it; Qt's own line edit
// reports each character as an empty run, which Orca 43 reads as the text
// less its last character.
void AccessibilityTest::fieldTextIsOneAttributeRun()
{
    ShownView shown;
    typeAmount(shown.view, "100");
    QAccessibleTextInterface *text = accessible(amountEdit(shown.view))->textInterface();
    QVERIFY(text != nullptr);

    for (int offset = 0; offset < 3; ++offset) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, 3));
    }
}

// Flat review and mouse review find characters by their rectangles: each
// lies on the field where it is drawn, left to right, and the point a
// screen reader asks about comes back as that character.
void AccessibilityTest::fieldCharactersArePlacedWhereTheyAreDrawn()
{
    ShownView shown;
    QLineEdit *edit = amountEdit(shown.view);
    typeAmount(shown.view, "1234");
    QTest::keyClick(edit, Qt::Key_Left);
    QAccessibleTextInterface *text = accessible(edit)->textInterface();
    const QRect field(edit->mapToGlobal(QPoint()), edit->size());

    QRect previous;
    for (int offset = 0; offset < 4; ++offset) {
        const QRect character = text->characterRect(offset);
        QVERIFY2(field.contains(character),
                 qPrintable(QStringLiteral("character %1 is off the field").arg(offset)));
        QVERIFY(character.width() > 0);
        if (offset > 0) {
            QVERIFY(character.left() >= previous.right() - 1);
        }
        const QPoint firstQuarter(character.left() + character.width() / 4, character.center().y());
        QCOMPARE(text->offsetAtPoint(firstQuarter), offset);
        previous = character;
    }
    QCOMPARE(text->characterRect(4), QRect());
}

void AccessibilityTest::fieldIsSelectedOnlyOnceTheFocusIsTold_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QKeyCombination>("key");
    QTest::newRow("Shift+Tab from the picker")
        << "plugPicker" << QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab);
    QTest::newRow("Tab from About") << "aboutButton" << QKeyCombination(Qt::Key_Tab);
}

// Qt selects the field's text as the focus comes by Tab, before it tells of
// the focus, and drops the selection as the focus leaves, again before; Orca
// 43 speaks both of a field it does not take for focused ("100 selected",
// "Text unselected"). Here the selection comes only after the focus is told,
// and stays as the focus leaves.
void AccessibilityTest::fieldIsSelectedOnlyOnceTheFocusIsTold()
{
    QFETCH(QString, from);
    QFETCH(QKeyCombination, key);
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.view));
    QLineEdit *edit = amountEdit(shown.view);
    typeAmount(shown.view, "100");
    QWidget *start = child<QWidget>(shown.view, qPrintable(from));
    start->setFocus();
    QVERIFY(!edit->hasSelectedText());
    ScreenReaderEvents screenReader;

    QTest::keyClick(start, key.key(), key.keyboardModifiers());
    QCOMPARE(QApplication::focusWidget(), edit);
    QTRY_COMPARE(edit->selectedText(), QStringLiteral("100"));
    QList<AccessibilityEvent> events = screenReader.takeEvents();
    const qsizetype focused = indexOfEvent(events, QAccessible::Focus, edit);
    QVERIFY(focused >= 0);
    QVERIFY2(indexOfEvent(events.mid(0, focused), QAccessible::TextSelectionChanged, edit) < 0,
             "the selection was told before the focus");

    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), plugPicker(shown.view));
    QCoreApplication::processEvents();
    events = screenReader.takeEvents();
    QCOMPARE(indexOfEvent(events, QAccessible::TextSelectionChanged, edit), -1);
    QCOMPARE(edit->selectedText(), QStringLiteral("100"));
}

void AccessibilityTest::copyIsConfirmedOnce_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("throughMenu");
    QTest::addColumn<QStringList>("told");
    const QStringList copied{QStringLiteral("Copied to clipboard")};
    // Orca 48, which comes with Qt 6.8, confirms a Ctrl+C by itself; told
    // again, it would say it twice. Orca 43, with Qt 6.4, does not.
    const QStringList byCopyKey = QLibraryInfo::version() >= QVersionNumber(6, 8) ? QStringList() : copied;
    QTest::newRow("Ctrl+C") << "100" << false << byCopyKey;
    QTest::newRow("the menu's Copy") << "100" << true << copied;
    QTest::newRow("Ctrl+C before any result copies and tells nothing") << QString() << false << QStringList();
}

void AccessibilityTest::copyIsConfirmedOnce()
{
    QFETCH(QString, amount);
    QFETCH(bool, throughMenu);
    QFETCH(QStringList, told);
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.view));
    if (!amount.isEmpty()) {
        typeAmount(shown.view, amount);
        click(calculateButton(shown.view));
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QWidget *box = child<QWidget>(shown.view, "resultBox");
    box->setFocus();
    ScreenReaderEvents screenReader;

    if (throughMenu) {
        QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    }

    QCOMPARE(QGuiApplication::clipboard()->text(), amount.isEmpty() ? "before" : resultText(shown.view));
    QCOMPARE(screenReader.takeAnnouncements(), told);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
}

// The menu's Copy shows the box's copy key beside it, and tells a screen
// reader the same as its shortcut.
void AccessibilityTest::copyMenuTellsItsShortcut()
{
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.view));
    typeAmount(shown.view, "100");
    click(calculateButton(shown.view));
    QWidget *box = child<QWidget>(shown.view, "resultBox");
    box->setFocus();

    QTest::keyClick(box, Qt::Key_Menu);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QAccessibleInterface *copy = accessible(menu)->child(0);
    QVERIFY(copy != nullptr);

    QCOMPARE(copy->text(QAccessible::Name), QStringLiteral("Copy"));
    QCOMPARE(copy->text(QAccessible::Accelerator), QKeySequence(QKeySequence::Copy).toString());
    QCOMPARE(QKeySequence(QKeySequence::Copy).toString(), QStringLiteral("Ctrl+C"));
    QVERIFY(menu->activeAction()->isShortcutVisibleInContextMenu());
    menu->close();
}

void AccessibilityTest::menuFromTheKeyboardFocusesCopy_data()
{
    QTest::addColumn<QString>("amount");
    QTest::newRow("with a result") << "100";
    QTest::newRow("before any result, Copy unavailable") << QString();
}

// Opened from the keyboard, the result box's menu has Copy focused, and
// tells of it, so a screen reader says the menu: also before any result,
// when Copy is disabled and no style would highlight it.
void AccessibilityTest::menuFromTheKeyboardFocusesCopy()
{
    QFETCH(QString, amount);
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.view));
    typeAmount(shown.view, amount);
    click(calculateButton(shown.view));
    QWidget *box = child<QWidget>(shown.view, "resultBox");
    box->setFocus();
    ScreenReaderEvents screenReader;

    QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QAccessibleInterface *copy = accessible(menu)->child(0);

    QCOMPARE(copy->text(QAccessible::Name), QStringLiteral("Copy"));
    QVERIFY(copy->state().focused);
    QCOMPARE(copy->state().disabled, amount.isEmpty());
    QVERIFY2(indexOfEvent(screenReader.takeEvents(), QAccessible::Focus, menu) >= 0,
             "the menu's focus was not told");
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(QApplication::activePopupWidget() == nullptr, !amount.isEmpty());
    menu->close();
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
}

// NEŘEŠ is shown as it is, and a screen reader hears what it means, which
// the red says to the eye, and what to do; the description goes with it.
void AccessibilityTest::nereshIsDescribedForScreenReaders()
{
    ShownView shown;
    ContentView &view = shown.view;
    QVERIFY(unlockBrusk(view));
    QAccessibleInterface *button = accessible(calculateButton(view));
    QCOMPARE(button->text(QAccessible::Description), QString());
    ScreenReaderEvents screenReader;

    // Typing changes no description, so tells of none.
    typeAmount(view, "100");
    QCOMPARE(indexOfEvent(screenReader.takeEvents(), QAccessible::DescriptionChanged, calculateButton(view)),
             -1);
    QVERIFY(pickWithKeyboard(view, "Brusk"));
    click(calculateButton(view));
    QCOMPARE(button->text(QAccessible::Name), QString::fromUtf8("NEŘEŠ"));
    QCOMPARE(button->text(QAccessible::Description),
             QStringLiteral("Shown in red: Brusk gives no result. Pick another supplier to calculate."));

    QVERIFY(pickWithKeyboard(view, "Fenno"));
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Calculate"));
    QCOMPARE(button->text(QAccessible::Description), QString());
}

void AccessibilityTest::pickerListsItsSuppliersInTheTree_data()
{
    QTest::addColumn<bool>("unlocked");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("suppliers");
    const QStringList four{"Orbo", "Tuvik", "Galdren", "Fenno"};
    QTest::newRow("closed") << false << false << four;
    QTest::newRow("open") << false << true << four;
    QTest::newRow("Brusk unlocked") << true << false << four + QStringList{"Brusk"};
}

// As in Qt's own combo box, the picker's one child is its list, whose
// children are the suppliers, open or closed; the tree holds together both
// ways, from the picker down and from the list up. An item is on the screen
// only in the open list, within it; the closed list's items have no place.
// An item stays the same for its supplier when the rows are made again, and
// a row that does not exist is no item.
void AccessibilityTest::pickerListsItsSuppliersInTheTree()
{
    QFETCH(bool, unlocked);
    QFETCH(bool, open);
    QFETCH(QStringList, suppliers);
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.view));
    QComboBox *picker = plugPicker(shown.view);
    QAccessibleInterface *combo = accessible(picker);
    QAccessibleInterface *firstItem = combo->child(0)->child(0);
    if (unlocked) {
        QVERIFY(unlockBrusk(shown.view));
    }
    picker->setFocus();
    if (open) {
        QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(picker->view()->isVisible());
    }

    QCOMPARE(combo->childCount(), 1);
    QAccessibleInterface *list = combo->child(0);
    QVERIFY(list != nullptr);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->parent(), combo);
    QCOMPARE(combo->indexOfChild(list), 0);
    QCOMPARE(childNames(list), suppliers);
    QCOMPARE(combo->state().expanded, open);
    QCOMPARE(list->child(0), firstItem);
    for (int row = 0; row < list->childCount(); ++row) {
        QAccessibleInterface *item = list->child(row);
        QCOMPARE(item->parent(), list);
        QCOMPARE(list->indexOfChild(item), row);
        QCOMPARE(item->state().invisible, !open);
        QCOMPARE(item->rect().isEmpty(), !open);
        QVERIFY(!open || list->rect().contains(item->rect()));
        QCOMPARE(item->state().focused, open && row == picker->currentIndex());
    }
    QCOMPARE(list->child(list->childCount()), nullptr);
    QCOMPARE(list->child(-1), nullptr);
    if (open) {
        QTest::keyClick(picker->view(), Qt::Key_Escape);
        QTRY_VERIFY(!picker->view()->isVisible());
    }
}

// The list is made only when it is first wanted, here by a screen reader
// after the keyboard moved the supplier on (Qt 6.8 may have made it
// already); made then, it marks that supplier selected and no other, as a
// list made at start-up would.
void AccessibilityTest::listMadeOnRequestMarksTheCurrentSupplier()
{
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.view));
    QComboBox *picker = plugPicker(shown.view);
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Down);
    QCOMPARE(picker->currentText(), QStringLiteral("Tuvik"));

    QAccessibleInterface *list = accessible(picker)->child(0);
    QVERIFY(list != nullptr);
    QStringList selected;
    for (int row = 0; row < list->childCount(); ++row) {
        if (list->child(row)->state().selected) {
            selected << list->child(row)->text(QAccessible::Name);
        }
    }
    QCOMPARE(selected, QStringList{QStringLiteral("Tuvik")});
}

void AccessibilityTest::focusIsToldAgainAsAMenuCloses_data()
{
    QTest::addColumn<QString>("owner");
    QTest::newRow("the result box's menu") << "resultBox";
    QTest::newRow("the amount field's menu") << "amountEdit";
}

// As a popup menu closes, Qt gives the focus back to the widget it came
// from but tells assistive technology nothing, so a screen reader stays on
// the closed menu (Orca 43 then even confirms a copy wrongly). The widget
// tells of its focus itself.
void AccessibilityTest::focusIsToldAgainAsAMenuCloses()
{
    QFETCH(QString, owner);
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.view));
    typeAmount(shown.view, "100");
    click(calculateButton(shown.view));
    QWidget *widget = child<QWidget>(shown.view, qPrintable(owner));
    widget->setFocus();
    ScreenReaderEvents screenReader;
    QContextMenuEvent fromKeyboard(QContextMenuEvent::Keyboard, widget->rect().center(),
                                   widget->mapToGlobal(widget->rect().center()));
    QApplication::sendEvent(widget, &fromKeyboard);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    screenReader.takeEvents();

    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

    QCOMPARE(QApplication::focusWidget(), widget);
    QVERIFY2(indexOfEvent(screenReader.takeEvents(), QAccessible::Focus, widget) >= 0,
             "the focus coming back was not told");
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
