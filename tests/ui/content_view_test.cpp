#include "support/view_driver.h"

#include "ui/content_view.h"
#include "ui/section.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QWindow>

#include <clocale>
#include <string>

using namespace tovracalc::testing;
using tovracalc::ContentView;

namespace {

QColor pixelAt(QWidget &view, QPoint point)
{
    return view.grab().toImage().pixelColor(point);
}

// Inside the button's fill, clear of its label and rounded corners.
QColor calculateFill(QWidget &view)
{
    QPushButton *button = calculateButton(view);
    return pixelAt(view, button->mapTo(&view, QPoint(10, button->height() / 2)));
}

// The process's C locale set to another for as long as this lives; the one
// before comes back however the test ends.
class ProcessLocale
{
public:
    explicit ProcessLocale(const char *name)
        : m_previous(std::setlocale(LC_ALL, nullptr)), m_set(std::setlocale(LC_ALL, name) != nullptr)
    {}

    ~ProcessLocale()
    {
        std::setlocale(LC_ALL, m_previous.c_str());
    }

    ProcessLocale(const ProcessLocale &) = delete;
    ProcessLocale &operator=(const ProcessLocale &) = delete;

    bool isSet() const
    {
        return m_set;
    }

private:
    std::string m_previous;
    bool m_set;
};

} // namespace

class ContentViewTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void firstDisplayShowsEmptyFieldOrboAndBlueCalculate();
    void boxesHaveTheirSizesAndCaptionsLineUp();
    void gradientFillsTheViewGreenToCyan();
    void calculateButtonCastsASoftShadow();
    void calculateShowsAmountTimesFactor_data();
    void calculateShowsAmountTimesFactor();
    void typingAloneChangesNothingShown();
    void emptyAmountKeepsTheEarlierResult();
    void bruskTurnsTheButtonRedUntilAnotherPlugIsPicked();
    void pickerRowsCarryTheirSuppliersIds();
    void commaLocaleStillReadsAndWritesFullStops();
    void everyAboutPressShowsTheMakerNoticeAndTheFifthUnlocks();
    void escapeClosesTheMakerNoticeWithoutTheUnlockNotice();
    void controlsCarryTheirCaptionsForScreenReaders();
    void screenReaderCanTypeTheAmount();
    void pickerMovesWithHomeAndEndWithoutOpening();
    void closingTheViewWithANoticeOpenIsSafe();
    void pastedLoneSurrogateStaysAsTyped();
    void pasteIsKeptOrRefusedWhole_data();
    void pasteIsKeptOrRefusedWhole();
    void undoKeepsABoundedHistoryAndTypingStepByStep_data();
    void undoKeepsABoundedHistoryAndTypingStepByStep();
    void closingANoticeWindowDismissesItWithoutOk();
    void copyPutsTheWholeResultOnTheClipboard_data();
    void copyPutsTheWholeResultOnTheClipboard();
    void resultBoxIsATabStopAfterCalculateWithARing();
    void keyboardCopiesTheWholeResult_data();
    void keyboardCopiesTheWholeResult();
};

void ContentViewTest::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void ContentViewTest::firstDisplayShowsEmptyFieldOrboAndBlueCalculate()
{
    ShownView shown;
    ContentView &view = shown.view;

    QCOMPARE(amountEdit(view)->text(), QString());
    QCOMPARE(amountEdit(view)->placeholderText(), QString());
    QCOMPARE(plugPicker(view)->currentText(), QStringLiteral("Orbo"));
    QCOMPARE(plugPicker(view)->count(), 4);
    QCOMPARE(resultText(view), QString());
    QCOMPARE(calculateButton(view)->text(), QStringLiteral("Calculate"));
    QVERIFY(nearColor(calculateFill(view), Qt::blue, 0));
    QCOMPARE(aboutButton(view)->text(), QStringLiteral("About"));
}

void ContentViewTest::boxesHaveTheirSizesAndCaptionsLineUp()
{
    ShownView shown;
    ContentView &view = shown.view;
    const auto *amountSection = child<tovracalc::Section>(view, "amountSection");
    const auto *plugSection = child<tovracalc::Section>(view, "plugSection");
    const auto *resultSection = child<tovracalc::Section>(view, "resultSection");

    QCOMPARE(amountSection->boxRect().width(), 216);
    QCOMPARE(plugSection->boxRect().width(), 212);
    QCOMPARE(resultSection->boxRect().size(), QSize(200, 40));
    const int padding = view.style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    QCOMPARE(calculateButton(view)->width(), 200 + 2 * padding);

    const QLabel *heading = child<QLabel>(view, "heading");
    const int headingTextBottom = rectIn(view, heading).bottom() + 1 - heading->contentsMargins().bottom();
    QCOMPARE(rectIn(view, amountSection).top() - headingTextBottom, 40);
    QCOMPARE(rectIn(view, plugSection).top() - (rectIn(view, amountSection).bottom() + 1), 20);
    QCOMPARE(rectIn(view, calculateButton(view)).top() - (rectIn(view, plugSection).bottom() + 1), 20);

    const int resultSpacing = view.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing) + 2;
    for (const auto &[section, gap] :
         {std::pair{amountSection, 4}, std::pair{plugSection, 4}, std::pair{resultSection, resultSpacing}}) {
        const QLabel *caption = section->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(caption != nullptr);
        QCOMPARE(caption->geometry().left(), section->boxRect().left());
        QCOMPARE(section->boxRect().top() -
                     (caption->geometry().bottom() + 1 - caption->contentsMargins().bottom()),
                 gap);
    }
}

void ContentViewTest::gradientFillsTheViewGreenToCyan()
{
    ShownView shown;

    QVERIFY(nearColor(pixelAt(shown.view, {0, 0}), QColor(0x16, 0xDE, 0x3B)));
    QVERIFY(nearColor(pixelAt(shown.view, {399, 499}), QColor(0x0A, 0xE7, 0xEE)));
}

void ContentViewTest::calculateButtonCastsASoftShadow()
{
    ShownView shown;
    const QImage picture = shown.view.grab().toImage();
    const QRect button = rectIn(shown.view, calculateButton(shown.view));
    const int y = button.center().y();

    const int nextToIt = picture.pixelColor(button.left() - 1, y).lightness();
    const int fartherOut = picture.pixelColor(button.left() - 6, y).lightness();
    const int belowIt = picture.pixelColor(button.center().x(), button.bottom() + 1).lightness();
    const int farBelow = picture.pixelColor(button.center().x(), button.bottom() + 6).lightness();

    QVERIFY2(nextToIt < fartherOut - 3, qPrintable(QStringLiteral("%1 vs %2").arg(nextToIt).arg(fartherOut)));
    QVERIFY2(belowIt < farBelow - 3, qPrintable(QStringLiteral("%1 vs %2").arg(belowIt).arg(farBelow)));
}

void ContentViewTest::calculateShowsAmountTimesFactor_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("plug");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char *behaviour, const QString &amount, const QString &plug,
                        const QString &expected) { QTest::newRow(behaviour) << amount << plug << expected; };

    // The model's own tests hold the factors and the amounts' forms; these
    // rows show the field and the picker reach the calculation.
    row("the picked plug's factor applies", "100", "Galdren", "130.00 g");
    row("non-ascii text counts as zero", QString::fromUtf8("€ü"), "Orbo", "0.00 g");
}

void ContentViewTest::calculateShowsAmountTimesFactor()
{
    QFETCH(QString, amount);
    QFETCH(QString, plug);
    QFETCH(QString, expected);
    ShownView shown;

    typeAmount(shown.view, amount);
    QVERIFY(pickWithKeyboard(shown.view, plug));
    click(calculateButton(shown.view));

    QCOMPARE(resultText(shown.view), expected);
    QCOMPARE(calculateButton(shown.view)->text(), QStringLiteral("Calculate"));
    QVERIFY(nearColor(calculateFill(shown.view), Qt::blue, 0));
}

void ContentViewTest::typingAloneChangesNothingShown()
{
    ShownView shown;
    typeAmount(shown.view, "100");
    click(calculateButton(shown.view));

    typeAmount(shown.view, "7");
    QVERIFY(pickWithKeyboard(shown.view, "Galdren"));

    QCOMPARE(resultText(shown.view), QStringLiteral("90.00 g"));
    QCOMPARE(amountEdit(shown.view)->text(), QStringLiteral("7"));
}

void ContentViewTest::emptyAmountKeepsTheEarlierResult()
{
    ShownView shown;
    typeAmount(shown.view, "100");
    click(calculateButton(shown.view));

    typeAmount(shown.view, "");
    QVERIFY(pickWithKeyboard(shown.view, "Fenno"));
    click(calculateButton(shown.view));

    QCOMPARE(resultText(shown.view), QStringLiteral("90.00 g"));
}

void ContentViewTest::bruskTurnsTheButtonRedUntilAnotherPlugIsPicked()
{
    ShownView shown;
    ContentView &view = shown.view;
    QVERIFY(pickWithKeyboard(view, "Galdren"));
    QVERIFY(unlockBrusk(view));
    QCOMPARE(plugPicker(view)->count(), 5);
    QCOMPARE(plugPicker(view)->itemText(4), QStringLiteral("Brusk"));
    QCOMPARE(plugPicker(view)->currentText(), QStringLiteral("Galdren"));

    typeAmount(view, "abc");
    QVERIFY(pickWithKeyboard(view, "Brusk"));
    click(calculateButton(view));
    QCOMPARE(resultText(view), QString::fromUtf8("∞"));
    QCOMPARE(calculateButton(view)->text(), QString::fromUtf8("NEŘEŠ"));
    QVERIFY(nearColor(calculateFill(view), Qt::red, 0));

    // Down at the last row stays on Brusk: the same supplier, nothing runs.
    QTest::keyClick(plugPicker(view), Qt::Key_Down);
    QVERIFY(nearColor(calculateFill(view), Qt::red, 0));

    QVERIFY(pickWithKeyboard(view, "Fenno"));
    QCOMPARE(calculateButton(view)->text(), QStringLiteral("Calculate"));
    QVERIFY(nearColor(calculateFill(view), Qt::blue, 0));
    QCOMPARE(resultText(view), QString::fromUtf8("∞"));

    typeAmount(view, "100");
    click(calculateButton(view));
    QCOMPARE(resultText(view), QStringLiteral("100.00 g"));
}

// The picker's rows are keyed by their supplier's id, before and after
// Brusk is added: each row picked is the state's supplier, whose id the row
// carries.
void ContentViewTest::pickerRowsCarryTheirSuppliersIds()
{
    ShownView shown;
    ContentView &view = shown.view;
    QComboBox *picker = plugPicker(view);
    for (const bool unlocked : {false, true}) {
        if (unlocked) {
            QVERIFY(unlockBrusk(view));
        }
        QCOMPARE(picker->count(), unlocked ? 5 : 4);
        for (int row = picker->count() - 1; row >= 0; --row) {
            QVERIFY(pickWithKeyboard(view, picker->itemText(row)));
            const std::string_view id = tovracalc::id(view.state().selectedPlug);
            QCOMPARE(picker->itemData(row).toString(),
                     QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size())));
        }
    }
}

void ContentViewTest::commaLocaleStillReadsAndWritesFullStops()
{
    const ProcessLocale german("de_DE.UTF-8");
    QVERIFY2(german.isSet(), "the de_DE.UTF-8 locale is not installed");
    ShownView shown;
    QVERIFY(pickWithKeyboard(shown.view, "Fenno"));

    typeAmount(shown.view, "1.5");
    click(calculateButton(shown.view));
    const QString fullStop = resultText(shown.view);
    typeAmount(shown.view, "1,5");
    click(calculateButton(shown.view));
    const QString comma = resultText(shown.view);

    QCOMPARE(fullStop, QStringLiteral("1.50 g"));
    QCOMPARE(comma, QStringLiteral("0.00 g"));
}

void ContentViewTest::everyAboutPressShowsTheMakerNoticeAndTheFifthUnlocks()
{
    ShownView shown;
    ContentView &view = shown.view;
    const QStringList maker{QStringLiteral("Zandel Enterprise 2025")};
    const QStringList unlock{QStringLiteral("Brusk Unlocked!")};

    for (int press = 1; press <= 6; ++press) {
        click(aboutButton(view));
        QCOMPARE(openNoticeTitles(), maker);
        QCOMPARE(openNotice()->informativeText(), QString());
        QCOMPARE(openNotice()->windowModality(), Qt::WindowModal);
        QVERIFY(pressOk(openNotice()));
        if (press < 5) {
            QCOMPARE(openNoticeTitles(), QStringList());
            QCOMPARE(plugPicker(view)->count(), 4);
            continue;
        }
        QTRY_COMPARE(openNoticeTitles(), unlock);
        QCOMPARE(openNotice()->informativeText(), QStringLiteral("plug brusk is now available"));
        QVERIFY(pressOk(openNotice()));
        QTRY_COMPARE(openNoticeTitles(), QStringList());
        QCOMPARE(plugPicker(view)->count(), 5);
    }
    QCOMPARE(view.state().aboutClicks, 6);
}

void ContentViewTest::escapeClosesTheMakerNoticeWithoutTheUnlockNotice()
{
    ShownView shown;
    ContentView &view = shown.view;
    for (int press = 0; press < 4; ++press) {
        click(aboutButton(view));
        QVERIFY(pressOk(openNotice()));
    }

    click(aboutButton(view));
    QTest::keyClick(openNotice(), Qt::Key_Escape);
    QTRY_COMPARE(openNoticeTitles(), QStringList());
    QVERIFY(!view.state().showZandelMessage);
    QCOMPARE(plugPicker(view)->count(), 5);

    click(aboutButton(view));
    QVERIFY(pressOk(openNotice()));
    QTRY_COMPARE(openNoticeTitles(), QStringList{QStringLiteral("Brusk Unlocked!")});
    QTest::keyClick(openNotice(), Qt::Key_Escape);
    QTRY_COMPARE(openNoticeTitles(), QStringList());
    QVERIFY(!view.state().showUnlockMessage);
}

void ContentViewTest::controlsCarryTheirCaptionsForScreenReaders()
{
    ShownView shown;
    ContentView &view = shown.view;
    typeAmount(view, "100");
    click(calculateButton(view));

    const auto accessible = [](QWidget *widget) { return QAccessible::queryAccessibleInterface(widget); };
    QCOMPARE(accessible(amountEdit(view))->text(QAccessible::Name), QStringLiteral("Enter Amount"));
    QCOMPARE(accessible(calculateButton(view))->text(QAccessible::Name), QStringLiteral("Calculate"));
    QCOMPARE(accessible(aboutButton(view))->text(QAccessible::Name), QStringLiteral("About"));
    QAccessibleInterface *heading = accessible(child<QWidget>(view, "heading"));
    QCOMPARE(heading->role(), QAccessible::Heading);
    QCOMPARE(heading->text(QAccessible::Name), QStringLiteral("TovraCalc"));

    // Read-only text named by its caption, holding the result once.
    QAccessibleInterface *result = accessible(child<QWidget>(view, "resultBox"));
    QCOMPARE(result->role(), QAccessible::EditableText);
    QVERIFY(result->state().readOnly);
    QVERIFY(result->state().focusable);
    QCOMPARE(result->text(QAccessible::Name), QStringLiteral("Real Amount"));
    QVERIFY(result->textInterface() != nullptr);
    QCOMPARE(result->textInterface()->text(0, result->textInterface()->characterCount()),
             QStringLiteral("90.00 g"));
    QCOMPARE(result->text(QAccessible::Description), QString());
    ShownView fresh;
    QCOMPARE(accessible(child<QWidget>(fresh.view, "resultBox"))->text(QAccessible::Description),
             QStringLiteral("empty"));
    const auto labels = accessible(plugPicker(view))->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("Select Plug"));

    // The picker's text is its supplier, which is what Orca reads as its value.
    // Its name is empty: the caption is its label, and Orca 48 would take a
    // name for the value.
    QAccessibleInterface *picker = accessible(plugPicker(view));
    QCOMPARE(picker->role(), QAccessible::ComboBox);
    QCOMPARE(picker->text(QAccessible::Name), QString());
    const auto pickerText = [picker] {
        return picker->textInterface()->text(0, picker->textInterface()->characterCount());
    };
    QCOMPARE(pickerText(), QStringLiteral("Orbo"));
    QVERIFY(pickWithKeyboard(view, QStringLiteral("Galdren")));
    QCOMPARE(pickerText(), QStringLiteral("Galdren"));
}

void ContentViewTest::screenReaderCanTypeTheAmount()
{
    ShownView shown;
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(amountEdit(shown.view));

    field->setText(QAccessible::Value, QStringLiteral("100"));
    click(calculateButton(shown.view));

    QCOMPARE(resultText(shown.view), QStringLiteral("90.00 g"));
}

void ContentViewTest::pickerMovesWithHomeAndEndWithoutOpening()
{
    ShownView shown;
    QComboBox *picker = plugPicker(shown.view);
    picker->setFocus();

    QTest::keyClick(picker, Qt::Key_End);
    QCOMPARE(picker->currentText(), QStringLiteral("Fenno"));
    QTest::keyClick(picker, Qt::Key_Home);
    QCOMPARE(picker->currentText(), QStringLiteral("Orbo"));
    QVERIFY(!picker->view()->isVisible());
    QVERIFY(!picker->isEditable());
}

// An open notice goes with its view, deleted as the view's child after the
// view's state is gone; a notice that reported its closing on the way would
// write into that state. Qt's dialogs report nothing when deleted.
void ContentViewTest::closingTheViewWithANoticeOpenIsSafe()
{
    auto shown = std::make_unique<ShownView>();
    click(aboutButton(shown->view));
    QVERIFY(openNotice() != nullptr);
    const QSignalSpy finished(openNotice(), &QDialog::finished);

    shown.reset();

    QCOMPARE(openNotice(), nullptr);
    QCOMPARE(finished.size(), 0);
}

namespace {

// Right-clicks the result box through its window, as a person would, and
// gives the menu that opens and its one entry.
std::pair<QMenu *, QAction *> openResultMenu(QWidget &view)
{
    QWidget *box = child<QWidget>(view, "resultBox");
    QTest::mouseClick(view.windowHandle(), Qt::RightButton, {}, box->mapTo(&view, box->rect().center()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (menu == nullptr || menu->actions().size() != 1) {
        return {};
    }
    return {menu, menu->actions().first()};
}

} // namespace

void ContentViewTest::copyPutsTheWholeResultOnTheClipboard_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("cutInTheBox");
    QTest::newRow("a result that fits") << "100"
                                        << "90.00 g" << false;
    QTest::newRow("a result cut short in the box") << "1e40"
                                                   << "8999999999999999910729679699914547789824.00 g" << true;
}

void ContentViewTest::copyPutsTheWholeResultOnTheClipboard()
{
    QFETCH(QString, amount);
    QFETCH(QString, result);
    QFETCH(bool, cutInTheBox);
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));

    auto [menu, copy] = openResultMenu(shown.view);
    QVERIFY(menu != nullptr);
    QCOMPARE(copy->text(), QStringLiteral("Copy"));
    QVERIFY2(!copy->isEnabled(), "Copy is offered before there is a result");
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());
    QCOMPARE(clipboard->text(), QStringLiteral("before"));
    menu->close();

    typeAmount(shown.view, amount);
    click(calculateButton(shown.view));
    std::tie(menu, copy) = openResultMenu(shown.view);
    QVERIFY(menu != nullptr);
    QVERIFY(copy->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(copy).center());

    QCOMPARE(clipboard->text(), result);
    const QWidget *box = child<QWidget>(shown.view, "resultBox");
    QCOMPARE(box->fontMetrics().horizontalAdvance(result) > box->width(), cutInTheBox);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
}

// Pasted text can hold a lone surrogate, which UTF-8 cannot carry; the field
// keeps what was pasted, and typing on in it keeps its cursor and undo.
void ContentViewTest::pastedLoneSurrogateStaysAsTyped()
{
    ShownView shown;
    QLineEdit *edit = amountEdit(shown.view);
    const QString pasted = QStringLiteral("12") + QChar(0xD800) + QStringLiteral("3");
    QGuiApplication::clipboard()->setText(pasted);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, "4");

    QCOMPARE(edit->text(), QStringLiteral("4") + pasted);
    QCOMPARE(edit->cursorPosition(), 1);
    QVERIFY(edit->isUndoAvailable());
    QCOMPARE(shown.view.state().amount, edit->text().toStdString());
}

namespace {

// A finite amount of any length: "1." and zeros.
QString longAmount(qsizetype length)
{
    return QStringLiteral("1.") + QString(length - 2, u'0');
}

} // namespace

void ContentViewTest::pasteIsKeptOrRefusedWhole_data()
{
    const qsizetype limit = ContentView::maxAmountLength;
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("kept");
    QTest::newRow("exactly the limit is kept whole") << QString() << longAmount(limit) << true;
    QTest::newRow("the limit in all with the text there is kept")
        << QStringLiteral("1.") << QString(limit - 2, u'0') << true;
    QTest::newRow("one past the limit is refused") << QString() << longAmount(limit + 1) << false;
    QTest::newRow("past the limit with the text there is refused")
        << QStringLiteral("1.") << QString(limit - 1, u'0') << false;
    QTest::newRow("ten mebibytes are refused")
        << QStringLiteral("7") << longAmount(10 * 1024 * 1024) << false;
}

// An edit that would make the amount longer than the field holds is refused
// as a whole, never cut to fit, which would silently change the number; Qt
// reports the refusal, on which the desktop beeps. A key in a full field is
// refused too.
void ContentViewTest::pasteIsKeptOrRefusedWhole()
{
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(bool, kept);
    ShownView shown;
    QLineEdit *edit = amountEdit(shown.view);
    typeAmount(shown.view, before);
    QSignalSpy rejected(edit, &QLineEdit::inputRejected);
    QGuiApplication::clipboard()->setText(pasted);

    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);

    const QString expected = kept ? before + pasted : before;
    QCOMPARE(edit->text().size(), expected.size());
    QVERIFY(edit->text() == expected);
    QCOMPARE(edit->cursorPosition(), expected.size());
    QCOMPARE(rejected.isEmpty(), kept);
    QCOMPARE(shown.view.state().amount.size(), static_cast<std::size_t>(expected.size()));

    QTest::keyClicks(edit, "5");
    const bool full = expected.size() == ContentView::maxAmountLength;
    QCOMPARE(edit->text().size(), expected.size() + (full ? 0 : 1));
    if (kept) {
        click(calculateButton(shown.view));
        QCOMPARE(resultText(shown.view), QStringLiteral("0.90 g"));
    }
}

void ContentViewTest::undoKeepsABoundedHistoryAndTypingStepByStep_data()
{
    QTest::addColumn<bool>("byScreenReader");
    QTest::newRow("Ctrl+A, Ctrl+V of a full clipboard") << false;
    QTest::newRow("a screen reader's new contents") << true;
}

// Qt keeps an undo step for every character an edit removes or inserts, and
// dropped none: each replacement of a full field stayed in memory for good.
// The field keeps four full replacements' worth; past that the history
// starts afresh, so Undo no longer leads back to where it began, and typing
// after it is undone a character at a time as before.
void ContentViewTest::undoKeepsABoundedHistoryAndTypingStepByStep()
{
    QFETCH(bool, byScreenReader);
    ShownView shown;
    QLineEdit *edit = amountEdit(shown.view);
    edit->setFocus();
    typeAmount(shown.view, QStringLiteral("7"));
    const QString full[] = {longAmount(ContentView::maxAmountLength),
                            QString(ContentView::maxAmountLength, u'3')};
    for (int replacement = 0; replacement < 8; ++replacement) {
        const QString &text = full[replacement % 2];
        if (byScreenReader) {
            QAccessible::queryAccessibleInterface(edit)->editableTextInterface()->replaceText(
                0, static_cast<int>(edit->text().size()), text);
        } else {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(edit->text().size(), text.size());
    }
    QCoreApplication::processEvents();
    int undone = 0;
    while (edit->isUndoAvailable() && undone < 100) {
        edit->undo();
        ++undone;
    }
    QVERIFY2(edit->text().size() == ContentView::maxAmountLength, "Undo led back past every replacement");
    QVERIFY2(undone <= 4, qPrintable(QStringLiteral("%1 replacements could be undone").arg(undone)));

    const QString before = edit->text();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "4");
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, "5");
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), QStringLiteral("54"));
    const QStringList undoneTo{QStringLiteral("4"), before};
    for (const QString &expected : undoneTo) {
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(edit->text() == expected, qPrintable(QStringLiteral("undone to %1 characters, not %2")
                                                          .arg(edit->text().size())
                                                          .arg(expected.size())));
    }
    QCOMPARE(shown.view.state().amount, edit->text().toStdString());
}

// Closing a notice's window (the window manager's close) dismisses it as
// Escape does, with no button clicked. A stock QMessageBox with one button
// records that close as a click on it, which would read as "OK": should Qt
// stop doing so, the first check fails and Notice's closeEvent can go.
void ContentViewTest::closingANoticeWindowDismissesItWithoutOk()
{
    QMessageBox stock;
    QAbstractButton *stockOk = stock.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    stock.open();
    QVERIFY(QTest::qWaitForWindowExposed(&stock));
    stock.windowHandle()->close();
    QCOMPARE(stock.clickedButton(), stockOk);

    ShownView shown;
    for (int press = 0; press < 5; ++press) {
        click(aboutButton(shown.view));
        QMessageBox *notice = openNotice();
        QVERIFY(notice != nullptr && QTest::qWaitForWindowExposed(notice));
        QSignalSpy finished(notice, &QDialog::finished);
        notice->windowHandle()->close();

        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        QCOMPARE(notice->clickedButton(), nullptr);
        QTRY_COMPARE(openNoticeTitles(), QStringList());
    }
    QVERIFY(!shown.view.state().showZandelMessage);
    QVERIFY(!shown.view.state().showUnlockMessage);
    QCOMPARE(shown.view.state().aboutClicks, 5);
}

// Tab goes from Calculate to the result box and on to About; the box's ring
// is drawn around it, on the gradient, where the white shows.
void ContentViewTest::resultBoxIsATabStopAfterCalculateWithARing()
{
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.view));
    QWidget *box = child<QWidget>(shown.view, "resultBox");
    const QPoint besideBox = box->mapTo(&shown.view, QPoint(box->width() / 2, -2));
    const QColor unfocused = pixelAt(shown.view, besideBox);
    calculateButton(shown.view)->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY2(nearColor(pixelAt(shown.view, besideBox), Qt::white, 8),
             "no ring around the focused result box");
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), aboutButton(shown.view));
    QVERIFY(nearColor(pixelAt(shown.view, besideBox), unfocused));
}

void ContentViewTest::keyboardCopiesTheWholeResult_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("throughMenu");
    QTest::newRow("Ctrl+C") << QKeyCombination(Qt::ControlModifier, Qt::Key_C) << false;
    QTest::newRow("the Menu key, then Enter") << QKeyCombination(Qt::Key_Menu) << true;
    QTest::newRow("Shift+F10, then Enter") << QKeyCombination(Qt::ShiftModifier, Qt::Key_F10) << true;
}

void ContentViewTest::keyboardCopiesTheWholeResult()
{
    QFETCH(QKeyCombination, key);
    QFETCH(bool, throughMenu);
    ShownView shown;
    QVERIFY(QTest::qWaitForWindowActive(&shown.view));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    typeAmount(shown.view, "1e40");
    click(calculateButton(shown.view));
    QWidget *box = child<QWidget>(shown.view, "resultBox");
    box->setFocus();

    QTest::keyClick(box, key.key(), key.keyboardModifiers());
    if (throughMenu) {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QVERIFY2(menu->activeAction() != nullptr, "the menu opened from the keyboard highlights nothing");
        QTest::keyClick(menu, Qt::Key_Return);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("8999999999999999910729679699914547789824.00 g"));
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
}

QTEST_MAIN(ContentViewTest)
#include "content_view_test.moc"
