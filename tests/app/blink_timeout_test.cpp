#include "app/blink_timeout.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace std::chrono_literals;

class BlinkTimeoutTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void blinkingStopsWithoutInputAndResumesOnAKey();
};

void BlinkTimeoutTest::cleanup()
{
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void BlinkTimeoutTest::blinkingStopsWithoutInputAndResumesOnAKey()
{
    const int desktopFlashTime = QApplication::cursorFlashTime();
    QVERIFY(desktopFlashTime > 0);
    QLineEdit field;
    field.show();
    tovracalc::BlinkTimeout timeout(100ms);

    QTRY_COMPARE(QApplication::cursorFlashTime(), 0);
    QTest::keyClick(&field, Qt::Key_5);
    QCOMPARE(QApplication::cursorFlashTime(), desktopFlashTime);
    QCOMPARE(field.text(), QStringLiteral("5"));
    QTRY_COMPARE(QApplication::cursorFlashTime(), 0);
}

QTEST_MAIN(BlinkTimeoutTest)
#include "blink_timeout_test.moc"
