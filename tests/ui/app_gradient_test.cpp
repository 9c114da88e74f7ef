// The window's gradient is filled in bands on the GUI thread: the same
// pixels as one whole fill of Qt's at every scale and place, and no thread
// started for it. The thread check comes first, while the process has
// started none of Qt's painting threads yet.
#include "ui/app_gradient.h"

#include <QDir>
#include <QPainter>
#include <QTest>

using tovracalc::fillOnThisThread;
using tovracalc::makeAppGradient;

namespace {

qsizetype threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// A picture of the window's size at scale, black until painted.
QImage blankPicture(qreal scale)
{
    QImage picture(QSize(400, 500) * scale, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::black);
    return picture;
}

} // namespace

class AppGradientTest : public QObject
{
    Q_OBJECT

private slots:
    void startsNoThread();
    void bandsShowTheWholeFillsPixels_data();
    void bandsShowTheWholeFillsPixels();
};

void AppGradientTest::startsNoThread()
{
    const qsizetype before = threadCount();
    for (const qreal scale : {1.0, 2.0}) {
        QImage picture = blankPicture(scale);
        QPainter painter(&picture);
        fillOnThisThread(painter, QRect(0, 0, 400, 500), makeAppGradient());
    }
    QCOMPARE(threadCount(), before);
}

void AppGradientTest::bandsShowTheWholeFillsPixels_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QRect>("area");
    const QRect window(0, 0, 400, 500);
    QTest::newRow("the window") << 1.0 << window;
    QTest::newRow("the window at 1.25, bands ending inside device pixels") << 1.25 << window;
    QTest::newRow("the window at 1.5") << 1.5 << window;
    QTest::newRow("the window at 2") << 2.0 << window;
    QTest::newRow("an area off the corner, its gradient its own") << 1.0 << QRect(13, 7, 150, 333);
    QTest::newRow("an area off the corner at 1.5") << 1.5 << QRect(13, 7, 150, 333);
    QTest::newRow("a band's height and one row") << 1.0 << QRect(0, 0, 400, 65);
}

void AppGradientTest::bandsShowTheWholeFillsPixels()
{
    QFETCH(qreal, scale);
    QFETCH(QRect, area);
    QImage whole = blankPicture(scale);
    QPainter(&whole).fillRect(area, makeAppGradient());
    QImage banded = blankPicture(scale);
    {
        QPainter painter(&banded);
        fillOnThisThread(painter, area, makeAppGradient());
    }
    QCOMPARE(banded, whole);
}

QTEST_MAIN(AppGradientTest)
#include "app_gradient_test.moc"
