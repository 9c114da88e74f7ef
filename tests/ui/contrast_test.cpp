#include "support/look_measure.h"

#include "ui/contrast.h"

#include <QApplication>
#include <QStyle>
#include <QTest>

#include <array>
#include <cmath>
#include <tuple>

using namespace tovracalc;
using namespace tovracalc::testing;

class ContrastTest : public QObject
{
    Q_OBJECT

private slots:
    void luminanceIsTheSrgbCurvesForEveryChannel();
    void ratioFollowsWcag_data();
    void ratioFollowsWcag();
    void onlyHighContrastPalettesCount_data();
    void onlyHighContrastPalettesCount();
    void madeHighContrastKeepingWhatAlreadyStandsOut_data();
    void madeHighContrastKeepingWhatAlreadyStandsOut();
};

// WCAG's relative luminance, worked out here from the sRGB curve with
// std::pow on the channel as QColor gives it, for every 8-bit value and some
// 16-bit ones, in each of red, green and blue: the program's may not differ
// by a bit.
void ContrastTest::luminanceIsTheSrgbCurvesForEveryChannel()
{
    const auto curve = [](float channel) {
        const double value = static_cast<double>(channel);
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    QList<quint16> channels{1, 1000, 32768, 65534};
    for (int eightBit = 0; eightBit < 256; ++eightBit) {
        channels << static_cast<quint16>(eightBit * 257);
    }
    for (const quint16 channel : std::as_const(channels)) {
        const std::array<std::tuple<QColor, float (QColor::*)() const, double>, 3> primaries{
            {{QRgba64::fromRgba64(channel, 0, 0, 65535), &QColor::redF, 0.2126},
             {QRgba64::fromRgba64(0, channel, 0, 65535), &QColor::greenF, 0.7152},
             {QRgba64::fromRgba64(0, 0, channel, 65535), &QColor::blueF, 0.0722}}};
        for (const auto &[color, read, weight] : primaries) {
            const double wanted = weight * curve((color.*read)());
            QVERIFY2(relativeLuminance(color) == wanted,
                     qPrintable(QStringLiteral("%1: %2, not %3")
                                    .arg(color.name(QColor::HexArgb))
                                    .arg(relativeLuminance(color), 0, 'g', 17)
                                    .arg(wanted, 0, 'g', 17)));
        }
    }
}

void ContrastTest::ratioFollowsWcag_data()
{
    QTest::addColumn<QColor>("one");
    QTest::addColumn<QColor>("other");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white is the most there is") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("the order does not matter") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("a colour on itself is none")
        << QColor(0x3d, 0xae, 0xe9) << QColor(0x3d, 0xae, 0xe9) << 1.0;
    QTest::newRow("grey 777 on white, just under 4.5")
        << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("white on the gradient's green end")
        << QColor(Qt::white) << QColor(0x16, 0xDE, 0x3B) << 1.82;
    QTest::newRow("white on the Calculate blue") << QColor(Qt::white) << QColor(Qt::blue) << 8.59;
    QTest::newRow("white on the warning red") << QColor(Qt::white) << QColor(Qt::red) << 4.00;
}

void ContrastTest::ratioFollowsWcag()
{
    QFETCH(QColor, one);
    QFETCH(QColor, other);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(contrastRatio(one, other) - ratio) < 0.01,
             qPrintable(QString::number(contrastRatio(one, other), 'f', 3)));
}

void ContrastTest::onlyHighContrastPalettesCount_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("high");
    QTest::newRow("Qt's own light palette is ordinary") << QApplication::style()->standardPalette() << false;
    QTest::newRow("a dark desktop palette is ordinary") << breezeDark() << false;
    QTest::newRow("black, white and yellow is high contrast") << blackWhiteYellow() << true;
    QTest::newRow("black on white with a navy selection is high contrast") << blackOnWhite() << true;
    QPalette weakSelection = blackWhiteYellow();
    weakSelection.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    weakSelection.setColor(QPalette::HighlightedText, Qt::white);
    QTest::newRow("black and white with an accent selection is not") << weakSelection << false;
    QPalette greyButtons = blackOnWhite();
    greyButtons.setColor(QPalette::Button, QColor(0x80, 0x80, 0x80));
    QTest::newRow("a scheme whose buttons fall short is not") << greyButtons << false;
    QPalette inactiveOnly = QApplication::style()->standardPalette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        inactiveOnly.setColor(QPalette::Inactive, role, blackOnWhite().color(role));
    }
    QTest::newRow("the active colours decide, not the inactive ones") << inactiveOnly << false;
}

void ContrastTest::onlyHighContrastPalettesCount()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, high);
    QCOMPARE(isHighContrast(palette), high);
}

void ContrastTest::madeHighContrastKeepingWhatAlreadyStandsOut_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("dark");
    QTest::newRow("Qt's own light palette") << QApplication::style()->standardPalette() << false;
    QTest::newRow("a dark desktop palette") << breezeDark() << true;
    QTest::newRow("a high-contrast palette, left as it is") << blackWhiteYellow() << true;
    QPalette grey(QColor(0x80, 0x80, 0x80), QColor(0x70, 0x70, 0x70));
    grey.setColor(QPalette::WindowText, QColor(0xa0, 0xa0, 0xa0));
    QTest::newRow("a grey palette with nothing standing out") << grey << true;
}

void ContrastTest::madeHighContrastKeepingWhatAlreadyStandsOut()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, dark);
    const QPalette made = highContrastPalette(palette);

    QVERIFY(isHighContrast(made));
    const auto pairStands = [](const QPalette &p, QPalette::ColorRole back, QPalette::ColorRole text) {
        return contrastRatio(p.color(QPalette::Active, back), p.color(QPalette::Active, text)) >= 7.0;
    };
    for (const auto &[back, text] :
         {std::pair{QPalette::Window, QPalette::WindowText}, std::pair{QPalette::Base, QPalette::Text},
          std::pair{QPalette::Button, QPalette::ButtonText},
          std::pair{QPalette::Highlight, QPalette::HighlightedText},
          std::pair{QPalette::ToolTipBase, QPalette::ToolTipText}}) {
        QVERIFY(pairStands(made, back, text));
        if (pairStands(palette, back, text)) {
            QCOMPARE(made.color(QPalette::Active, back), palette.color(QPalette::Active, back));
            QCOMPARE(made.color(QPalette::Active, text), palette.color(QPalette::Active, text));
        }
        // Every group changes with the active one, so an inactive window keeps it.
        QCOMPARE(made.color(QPalette::Inactive, text), made.color(QPalette::Active, text));
    }
    const QColor window = made.color(QPalette::Active, QPalette::Window);
    QCOMPARE(relativeLuminance(window) <
                 relativeLuminance(made.color(QPalette::Active, QPalette::WindowText)),
             dark);
}

QTEST_MAIN(ContrastTest)
#include "contrast_test.moc"
