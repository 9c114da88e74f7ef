// Runs with QT_SCALE_FACTOR set (2, and 1.5 as fractional scaling gives): the
// window must be drawn at that resolution, not painted at 400 x 500 and
// scaled up.
#include "app/app_window.h"
#include "ui/section.h"

#include "support/view_driver.h"

using namespace tovracalc::testing;
using tovracalc::AppWindow;

namespace {

// True when two neighbouring device pixels that fall in the same logical
// pixel differ somewhere in the area, which a picture scaled up from the
// logical resolution never shows.
bool hasDetailFinerThanALogicalPixel(const QImage &picture, const QRect &area, qreal scale)
{
    const auto sameLogicalPixel = [scale](int a, int b) { return int(a / scale) == int(b / scale); };
    for (int y = area.top(); y < area.bottom(); ++y) {
        for (int x = area.left(); x < area.right(); ++x) {
            if ((sameLogicalPixel(x, x + 1) && picture.pixel(x, y) != picture.pixel(x + 1, y)) ||
                (sameLogicalPixel(y, y + 1) && picture.pixel(x, y) != picture.pixel(x, y + 1))) {
                return true;
            }
        }
    }
    return false;
}

QRect deviceRect(const QRect &logical, qreal scale)
{
    return QRectF(QPointF(logical.topLeft()) * scale, QSizeF(logical.size()) * scale).toAlignedRect();
}

} // namespace

class HighDpiTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void windowIsDrawnAtTheScreensResolution();
};

void HighDpiTest::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void HighDpiTest::windowIsDrawnAtTheScreensResolution()
{
    bool isNumber = false;
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&isNumber);
    QVERIFY2(isNumber && scale > 1, "run with QT_SCALE_FACTOR set above 1");
    AppWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Away from the field, whose focus ring would cover its outline.
    plugPicker(window)->setFocus();

    const QPixmap grabbed = window.grab();
    QCOMPARE(grabbed.devicePixelRatio(), scale);
    const QImage picture = grabbed.toImage();
    const QSize size = (QSizeF(400, 500) * scale).toSize();
    QCOMPARE(picture.size(), size);
    QVERIFY(nearColor(picture.pixelColor(0, 0), QColor(0x16, 0xDE, 0x3B)));
    QVERIFY(nearColor(picture.pixelColor(size.width() - 1, size.height() - 1), QColor(0x0A, 0xE7, 0xEE)));

    // The field's 1-pixel outline covers its top device pixels, lighter than the fill inside.
    const auto *section = child<tovracalc::Section>(window, "amountSection");
    const QRect box = deviceRect(boxIn(window, section), scale);
    const int x = box.center().x();
    const int fill = picture.pixelColor(x, box.top() + 4).lightness();
    QVERIFY(picture.pixelColor(x, box.top()).lightness() > fill + 10);
    if (scale >= 2) {
        QVERIFY(picture.pixelColor(x, box.top() + 1).lightness() > fill + 10);
    }

    const QWidget *heading = child<QWidget>(window, "heading");
    QVERIFY(hasDetailFinerThanALogicalPixel(picture, deviceRect(rectIn(window, heading), scale), scale));
    const QWidget *calculate = calculateButton(window);
    const QRect corner = deviceRect(QRect(rectIn(window, calculate).topLeft(), QSize(8, 8)), scale);
    QVERIFY(hasDetailFinerThanALogicalPixel(picture, corner, scale));

    // Nothing is clipped: every control lies wholly inside the window.
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        if (control->isVisible() && !control->isWindow()) {
            QVERIFY2(window.rect().contains(rectIn(window, control)), qPrintable(control->objectName()));
        }
    }
}

QTEST_MAIN(HighDpiTest)
#include "high_dpi_test.moc"
