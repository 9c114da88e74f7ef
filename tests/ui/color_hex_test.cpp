#include "ui/color_hex.h"

#include <QTest>

using tovracalc::colorFromHex;

class ColorHexTest : public QObject
{
    Q_OBJECT

private slots:
    void readsChannels_data();
    void readsChannels();
};

void ColorHexTest::readsChannels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("expected");

    const QColor fallback = QColor::fromRgb(1, 1, 0, 1);
    QTest::newRow("six digits with hash") << "#16DE3B" << QColor::fromRgb(22, 222, 59);
    QTest::newRow("lower case without hash") << "0ae7ee" << QColor::fromRgb(10, 231, 238);
    QTest::newRow("three digits stretch to eight bits") << "#FFF" << QColor::fromRgb(255, 255, 255);
    QTest::newRow("blanks around three digits") << "  #abc  " << QColor::fromRgb(170, 187, 204);
    QTest::newRow("eight digits put alpha first") << "#80FF0000" << QColor::fromRgb(255, 0, 0, 128);
    QTest::newRow("trailing hash trimmed") << "FF0000#" << QColor::fromRgb(255, 0, 0);
    QTest::newRow("empty gives fallback") << "" << fallback;
    QTest::newRow("five characters give fallback") << "12345" << fallback;
    QTest::newRow("seven characters give fallback") << "#1234567" << fallback;
    QTest::newRow("ten characters give fallback") << "#FFFFFFFFFF" << fallback;
    QTest::newRow("no leading digit reads as zero") << "#GG0000" << QColor::fromRgb(0, 0, 0);
    QTest::newRow("inner hash stops the scan") << "#12#456" << QColor::fromRgb(0, 0, 18);
    QTest::newRow("eight letters are transparent") << "#GGGGGGGG" << QColor::fromRgb(0, 0, 0, 0);
    QTest::newRow("prefix 0x counts towards the length")
        << "0x123456" << QColor::fromRgb(0x12, 0x34, 0x56, 0);
    QTest::newRow("upper prefix 0X is read too") << "0X1234" << QColor::fromRgb(0, 0x12, 0x34);
    QTest::newRow("non-latin letters are kept and counted")
        << QString::fromUtf8("ÄB1") << QColor::fromRgb(0, 0, 0);
    QTest::newRow("combining mark joins its letter")
        << QString::fromUtf8("A\u0301BC") << QColor::fromRgb(0, 0, 0xA * 17);
    QTest::newRow("punctuation and symbols trimmed")
        << QString::fromUtf8("«#0F0!»") << QColor::fromRgb(0, 255, 0);
}

void ColorHexTest::readsChannels()
{
    QFETCH(QString, text);
    QFETCH(QColor, expected);

    const QColor color = colorFromHex(text);

    QCOMPARE(color.rgba(), expected.rgba());
}

QTEST_APPLESS_MAIN(ColorHexTest)
#include "color_hex_test.moc"
