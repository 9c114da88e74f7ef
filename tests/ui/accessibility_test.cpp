// What the view tells screen readers, and what they can do with it: the
// announcements, the amount field's interface and its bound, the picker's
// list, the Calculate button's description and the copy's confirmation. The
// widgets are driven as a person would; what a screen reader would take is
// read through Qt's accessibility interfaces and events.
#include "accessibility_events.h"
#include "support/view_driver.h"

#include "ui/content_view.h"

#include <QAccessible>

using namespace tovracalc::testing;
using tovracalc::ContentView;

namespace {

// A view on screen at the window's size, as the application shows it.
struct ShownView
{
    ContentView view;

    ShownView()
    {
        view.resize(400, 500);
        view.show();
    }
};

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void calculateIsToldOnlyWhenItWritesAResult_data();
    void calculateIsToldOnlyWhenItWritesAResult();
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
    QTest::newRow("Brusk's result is told") << QString() << QString() << "100"
                                            << "Brusk" << QStringList{QString::fromUtf8("∞")};
    QTest::newRow("an empty amount tells nothing") << "100"
                                                   << "Galdren" << QString() << "Galdren" << nothing;
    QTest::newRow("an empty amount after leaving Brusk tells nothing")
        << "100"
        << "Brusk" << QString() << "Fenno" << nothing;
}

// A press that writes a result is told, even the result already shown: the
// person asked for it. A press that writes nothing tells nothing: it would
// only repeat a result from before.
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

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
