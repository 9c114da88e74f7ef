// Runs with QT_SCALE_FACTOR=2: the window must be drawn at twice the
// resolution, not painted at 400 x 500 and scaled up.
#include "app/app_window.h"
#include "ui/section.h"

#include "support/view_driver.h"

using namespace tovracalc::testing;
using tovracalc::AppWindow;

namespace {

// True when some aligned 2 x 2 block in the area holds differing pixels,
// which a picture scaled up from half the resolution never does.
bool hasDetailFinerThanALogicalPixel(const QImage &picture, const QRect &area)
{
    for (int y = area.top() & ~1; y < area.bottom(); y += 2) {
        for (int x = area.left() & ~1; x < area.right(); x += 2) {
            const QRgb corner = picture.pixel(x, y);
            if (picture.pixel(x + 1, y) != corner || picture.pixel(x, y + 1) != corner ||
                picture.pixel(x + 1, y + 1) != corner) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class HighDpiTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void windowIsDrawnAtTwiceTheResolution();
};

void HighDpiTest::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void HighDpiTest::windowIsDrawnAtTwiceTheResolution()
{
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    AppWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QPixmap grabbed = window.grab();
    QCOMPARE(grabbed.devicePixelRatio(), 2.0);
    const QImage picture = grabbed.toImage();
    QCOMPARE(picture.size(), QSize(800, 1000));
    QVERIFY(nearColor(picture.pixelColor(0, 0), QColor(0x16, 0xDE, 0x3B)));
    QVERIFY(nearColor(picture.pixelColor(799, 999), QColor(0x0A, 0xE7, 0xEE)));

    // The field's 1-pixel outline is two device pixels, both lighter than the fill inside.
    const auto *section = child<tovracalc::Section>(window, "amountSection");
    const QRect box(boxIn(window, section).topLeft() * 2, section->boxRect().size() * 2);
    const int x = box.center().x();
    const int fill = picture.pixelColor(x, box.top() + 4).lightness();
    QVERIFY(picture.pixelColor(x, box.top()).lightness() > fill + 10);
    QVERIFY(picture.pixelColor(x, box.top() + 1).lightness() > fill + 10);

    const QWidget *heading = child<QWidget>(window, "heading");
    const QRect headingArea(rectIn(window, heading).topLeft() * 2, heading->size() * 2);
    QVERIFY(hasDetailFinerThanALogicalPixel(picture, headingArea));
    const QWidget *calculate = calculateButton(window);
    const QRect corner(rectIn(window, calculate).topLeft() * 2, QSize(16, 16));
    QVERIFY(hasDetailFinerThanALogicalPixel(picture, corner));
}

QTEST_MAIN(HighDpiTest)
#include "high_dpi_test.moc"
