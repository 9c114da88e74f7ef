// The windows' palette as the contrast request has it: the real window on
// the offscreen platform, whose palette is Qt's own, an ordinary one.
#include "app/app_window.h"
#include "app/contrast_look.h"
#include "ui/content_view.h"
#include "ui/contrast.h"

#include "support/view_driver.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using tovracalc::AppWindow;
using tovracalc::ContrastLook;
using tovracalc::isHighContrast;
using tovracalc::testing::plugPicker;

namespace {

// Counts the palette changes a widget is told of.
class PaletteChanges : public QObject
{
public:
    explicit PaletteChanges(QWidget *widget)
    {
        widget->installEventFilter(this);
    }

    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        count += event->type() == QEvent::PaletteChange ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

// What the window paints with: its view and the style-drawn picker in it.
bool showsHighContrast(const AppWindow &window)
{
    return isHighContrast(window.contentView()->palette()) &&
           isHighContrast(plugPicker(*window.contentView())->palette());
}

QPalette dark()
{
    QPalette palette(QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::WindowText, QColor(0xDD, 0xDD, 0xDD));
    return palette;
}

} // namespace

class ContrastLookTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void followsTheRequestLeavingTheDesktopsPaletteAlone_data();
    void followsTheRequestLeavingTheDesktopsPaletteAlone();
    void switchingBackAndForthPaintsWithTheFirstPalettesAgain();
    void aBurstOfRequestsChangesThePaletteAsOneRequestDoes();
    void aNewDesktopSchemeWhileAskedIsMadeHighContrast();
};

// Setting the application palette is what drops the palettes set for widget
// classes, so it is set to another and back.
void ContrastLookTest::cleanup()
{
    QApplication::setPalette(dark());
    QApplication::setPalette(QPalette());
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void ContrastLookTest::followsTheRequestLeavingTheDesktopsPaletteAlone_data()
{
    QTest::addColumn<bool>("themeSetsClassPalettes");
    QTest::newRow("the desktop's palette alone") << false;
    // As some platform themes do: the same palette set again for labels and
    // fields, which would take the place of a palette set for every widget.
    QTest::newRow("the theme's palettes for labels and fields too") << true;
}

void ContrastLookTest::followsTheRequestLeavingTheDesktopsPaletteAlone()
{
    QFETCH(bool, themeSetsClassPalettes);
    const QPalette desktop = QGuiApplication::palette();
    QVERIFY(!isHighContrast(desktop));
    if (themeSetsClassPalettes) {
        QApplication::setPalette(desktop, "QLabel");
        QApplication::setPalette(desktop, "QLineEdit");
    }
    AppWindow window;
    window.show();
    ContrastLook look;

    look.follow(true);
    QTRY_VERIFY(showsHighContrast(window));
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        QVERIFY2(isHighContrast(label->palette()), qPrintable(label->objectName()));
    }
    const QPalette shown = window.contentView()->palette();
    // What already stood out keeps the desktop's colours.
    QCOMPARE(shown.color(QPalette::Window), desktop.color(QPalette::Window));
    QCOMPARE(shown.color(QPalette::WindowText), desktop.color(QPalette::WindowText));
    QCOMPARE(QGuiApplication::palette(), desktop);

    look.follow(false);
    QTRY_COMPARE(window.contentView()->palette(), desktop);
    QCOMPARE(plugPicker(*window.contentView())->palette(), desktop);
    QCOMPARE(QGuiApplication::palette(), desktop);
    QVERIFY(!QCoreApplication::testAttribute(Qt::AA_SetPalette));
}

// Qt's styles keep what they paint in QPixmapCache under keys made of the
// palette's cacheKey(), and Qt 6.4 keeps each key for good: a palette made
// anew at every switch grew the program by every key it painted with.
void ContrastLookTest::switchingBackAndForthPaintsWithTheFirstPalettesAgain()
{
    AppWindow window;
    window.show();
    const QWidget *picker = plugPicker(*window.contentView());
    ContrastLook look;
    QList<qint64> keys;
    for (const bool asked : {true, false, true, false, true}) {
        look.follow(asked);
        QTRY_COMPARE(isHighContrast(picker->palette()), asked);
        keys.append(picker->palette().cacheKey());
    }
    QVERIFY(keys[0] != keys[1]);
    QCOMPARE(keys[2], keys[0]);
    QCOMPARE(keys[4], keys[0]);
    QCOMPARE(keys[3], keys[1]);
}

// A portal may send its setting thousands of times in a row; each change of
// palette has every widget redo its palette.
void ContrastLookTest::aBurstOfRequestsChangesThePaletteAsOneRequestDoes()
{
    AppWindow window;
    window.show();
    PaletteChanges changes(window.contentView());
    ContrastLook look;
    look.follow(true);
    QTRY_VERIFY(showsHighContrast(window));
    const int forOne = changes.count;
    look.follow(false);
    QTRY_VERIFY(!isHighContrast(window.contentView()->palette()));
    // Back to the palette the burst starts from, asked for the first time.
    QApplication::setPalette(dark());
    QApplication::setPalette(QPalette());
    QCoreApplication::processEvents();

    changes.count = 0;
    for (int request = 0; request < 1001; ++request) {
        look.follow(request % 2 == 0);
    }
    QTRY_VERIFY(showsHighContrast(window));
    QCoreApplication::processEvents();
    QCOMPARE(changes.count, forOne);
}

void ContrastLookTest::aNewDesktopSchemeWhileAskedIsMadeHighContrast()
{
    AppWindow window;
    window.show();
    ContrastLook look;
    look.follow(true);
    QTRY_VERIFY(showsHighContrast(window));

    // As a new colour scheme from the platform theme reaches Qt.
    QApplication::setPalette(dark());
    QTRY_COMPARE(window.contentView()->palette().color(QPalette::Window), dark().color(QPalette::Window));
    QTRY_VERIFY(showsHighContrast(window));
}

QTEST_MAIN(ContrastLookTest)
#include "contrast_look_test.moc"
