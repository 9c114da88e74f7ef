#include "model/content_state.h"

#include "named_row.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

using tovracalc::ContentState;
using tovracalc::Plug;
using tovracalc::testing::NamedRow;
using tovracalc::testing::RowName;

namespace tovracalc {
// Lets test output name a plug rather than print its number.
void PrintTo(Plug plug, std::ostream *out)
{
    *out << rawValue(plug);
}
} // namespace tovracalc

namespace {

ContentState withAmount(std::string amount, Plug plug)
{
    ContentState state;
    state.amount = std::move(amount);
    state.selectedPlug = plug;
    return state;
}

ContentState pressedAbout(int times)
{
    ContentState state;
    for (int i = 0; i < times; ++i) {
        state.pressAbout();
        state.showZandelMessage = false; // the notice closing, as the view does
    }
    return state;
}

TEST(ContentState, startsEmptyWithOrboAndEverythingOff)
{
    const ContentState fresh;
    EXPECT_EQ(fresh.amount, "");
    EXPECT_EQ(fresh.selectedPlug, Plug::orbo);
    EXPECT_EQ(fresh.realAmount, "");
    EXPECT_EQ(fresh.aboutClicks, 0);
    EXPECT_FALSE(fresh.showZandelMessage || fresh.showUnlockMessage || fresh.bruskUnlocked ||
                 fresh.bruskActivated);
    EXPECT_EQ(fresh.availablePlugs(), (std::vector{Plug::orbo, Plug::tuvik, Plug::galdren, Plug::fenno}));
}

struct CalculationRow : NamedRow
{
    std::string amount;
    Plug plug;
    std::string expected;
};

class Calculate : public testing::TestWithParam<CalculationRow>
{};

TEST_P(Calculate, writesTheResultAndNothingButTheResultAndButtonLook)
{
    const CalculationRow &row = GetParam();
    ContentState state = withAmount(row.amount, row.plug);
    state.bruskActivated = row.plug != Plug::brusk; // must be rewritten either way
    ContentState expected = state;
    expected.realAmount = row.expected;
    expected.bruskActivated = row.plug == Plug::brusk;

    state.calculate();

    EXPECT_EQ(state, expected) << "got \"" << state.realAmount << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, Calculate,
    testing::Values(CalculationRow{{"orboTakesNineTenths"}, "100", Plug::orbo, "90.00 g"},
                    CalculationRow{{"tuvikTakesHalf"}, "100", Plug::tuvik, "50.00 g"},
                    CalculationRow{{"galdrenAddsThreeTenths"}, "100", Plug::galdren, "130.00 g"},
                    CalculationRow{{"fennoKeepsTheAmount"}, "100", Plug::fenno, "100.00 g"},
                    CalculationRow{{"hexAmount"}, "0x1A", Plug::orbo, "23.40 g"},
                    CalculationRow{{"negativeAmount"}, "-10", Plug::orbo, "-9.00 g"},
                    CalculationRow{{"negativeZeroKeepsItsSign"}, "-0", Plug::fenno, "-0.00 g"},
                    CalculationRow{{"smallNegativeRoundsToSignedZero"}, "-0.001", Plug::fenno, "-0.00 g"},
                    CalculationRow{{"exactHalfRoundsToEven"}, "0.125", Plug::fenno, "0.12 g"},
                    CalculationRow{{"notANumberCountsAsZero"}, "abc", Plug::orbo, "0.00 g"},
                    CalculationRow{{"blanksCountAsZero"}, "   ", Plug::galdren, "0.00 g"},
                    CalculationRow{{"commaIsNoDecimalMark"}, "1,5", Plug::fenno, "0.00 g"},
                    CalculationRow{{"fullStopIsTheDecimalMark"}, "1.5", Plug::fenno, "1.50 g"},
                    CalculationRow{{"infinity"}, "inf", Plug::tuvik, "inf g"},
                    CalculationRow{{"negativeInfinity"}, "-infinity", Plug::tuvik, "-inf g"},
                    CalculationRow{{"notANumberWord"}, "nan", Plug::orbo, "nan g"},
                    CalculationRow{{"beyondDoubleRangeIsInfinite"}, "1e999", Plug::fenno, "inf g"},
                    CalculationRow{{"bruskShowsInfinityForAnyText"}, "abc", Plug::brusk, "\u221E"}),
    RowName{});

class CalculateWithEmptyAmount : public testing::TestWithParam<Plug>
{};

TEST_P(CalculateWithEmptyAmount, changesNothing)
{
    ContentState state = withAmount("", GetParam());
    state.realAmount = "\u221E";
    state.bruskActivated = true;
    const ContentState before = state;

    state.calculate();

    EXPECT_EQ(state, before);
}

INSTANTIATE_TEST_SUITE_P(EveryPlug, CalculateWithEmptyAmount, testing::ValuesIn(tovracalc::allCases()),
                         [](const auto &info) { return std::string(tovracalc::rawValue(info.param)); });

TEST(ContentState, changingPlugAfterBruskKeepsTheInfinityButNotTheRedButton)
{
    ContentState state = withAmount("100", Plug::brusk);
    state.calculate();
    ASSERT_TRUE(state.bruskActivated);

    state.selectedPlug = Plug::fenno; // the picker's write
    state.plugChanged();
    EXPECT_EQ(state.realAmount, "\u221E");
    EXPECT_FALSE(state.bruskActivated);

    state.calculate();
    EXPECT_EQ(state.realAmount, "100.00 g");
}

TEST(AboutPresses, fourPressesCountButTheirOkUnlocksNothing)
{
    ContentState state = pressedAbout(3);
    state.pressAbout();
    EXPECT_EQ(state.aboutClicks, 4);
    EXPECT_TRUE(state.showZandelMessage);
    EXPECT_FALSE(state.bruskUnlocked);
    EXPECT_EQ(state.availablePlugs().size(), 4U);

    state.showZandelMessage = false;
    const ContentState closed = state;
    state.acknowledgeNotice();
    EXPECT_EQ(state, closed);
}

TEST(AboutPresses, fifthPressShowsTheNoticeAndUnlocksBrusk)
{
    ContentState state = pressedAbout(4);
    ContentState expected = state;
    expected.aboutClicks = 5;
    expected.showZandelMessage = true;
    expected.bruskUnlocked = true;

    state.pressAbout();
    EXPECT_EQ(state, expected);
    EXPECT_EQ(state.availablePlugs().back(), Plug::brusk);
    EXPECT_EQ(state.availablePlugs().size(), 5U);

    state.showZandelMessage = false;
    state.acknowledgeNotice();
    expected.showZandelMessage = false;
    expected.showUnlockMessage = true;
    EXPECT_EQ(state, expected);
}

TEST(AboutPresses, everyLaterAcknowledgedPressOpensTheUnlockNoticeAgain)
{
    ContentState state = pressedAbout(5);
    state.acknowledgeNotice();
    state.showUnlockMessage = false;

    state.pressAbout();
    state.showZandelMessage = false;
    state.acknowledgeNotice();

    EXPECT_EQ(state.aboutClicks, 6);
    EXPECT_TRUE(state.bruskUnlocked);
    EXPECT_TRUE(state.showUnlockMessage);
}

TEST(AboutPresses, acknowledgingWhileTheUnlockNoticeIsUpChangesNothing)
{
    ContentState state = pressedAbout(5);
    state.acknowledgeNotice();
    const ContentState before = state;

    state.acknowledgeNotice();

    EXPECT_EQ(state, before);
}

TEST(AboutPresses, countStopsAtItsLargestValueAndStillShowsTheNotice)
{
    ContentState state;
    state.aboutClicks = std::numeric_limits<std::int64_t>::max();
    state.bruskUnlocked = true;

    state.pressAbout();

    EXPECT_EQ(state.aboutClicks, std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(state.showZandelMessage);
    EXPECT_TRUE(state.bruskUnlocked);
}

} // namespace
