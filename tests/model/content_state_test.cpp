#include "model/content_state.h"

#include "named_row.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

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

// About pressed that many times, each maker notice closed without its "OK".
ContentState pressedAbout(int times)
{
    ContentState state;
    for (int i = 0; i < times; ++i) {
        state.pressAbout();
        state.closeMakerNotice(false);
    }
    return state;
}

// An amount typed and a supplier picked, as a person would: brusk only once
// About has unlocked it.
ContentState withAmount(std::string amount, Plug plug)
{
    ContentState state = plug == Plug::brusk ? pressedAbout(5) : ContentState{};
    state.typeAmount(std::move(amount));
    state.pickPlug(plug);
    return state;
}

// Everything calculate must leave alone.
auto untouchedByCalculate(const ContentState &state)
{
    return std::tie(state.amount, state.selectedPlug, state.aboutClicks, state.showZandelMessage,
                    state.showUnlockMessage, state.bruskUnlocked);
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

TEST(ContentState, typingWritesTheAmountAloneAndComputesNothing)
{
    ContentState state = withAmount("100", Plug::galdren);
    state.calculate();
    const ContentState before = state;

    state.typeAmount("7");

    EXPECT_EQ(state.amount, "7");
    EXPECT_EQ(state.realAmount, "130.00 g");
    state.typeAmount("100");
    EXPECT_EQ(state, before);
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
    const ContentState before = state;
    EXPECT_TRUE(state.calculateWritesAResult());

    state.calculate();

    EXPECT_EQ(state.realAmount, row.expected);
    EXPECT_EQ(state.bruskActivated, row.plug == Plug::brusk);
    EXPECT_EQ(untouchedByCalculate(state), untouchedByCalculate(before));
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
                    CalculationRow{
                        {"aLoneNulIsTypedAndCountsAsZero"}, std::string(1, '\0'), Plug::fenno, "0.00 g"},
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

TEST_P(CalculateWithEmptyAmount, writesNothingAndSaysSoBeforehand)
{
    ContentState state = withAmount("x", Plug::brusk);
    state.calculate();
    state.typeAmount("");
    state.pickPlug(GetParam());
    ASSERT_EQ(state.realAmount, "\u221E");
    const ContentState before = state;
    EXPECT_FALSE(state.calculateWritesAResult());

    state.calculate();

    EXPECT_EQ(state, before);
}

INSTANTIATE_TEST_SUITE_P(EveryPlug, CalculateWithEmptyAmount, testing::ValuesIn(tovracalc::allCases()),
                         [](const auto &row) { return std::string(tovracalc::rawValue(row.param)); });

TEST(ContentState, changingPlugAfterBruskKeepsTheInfinityButNotTheRedButton)
{
    ContentState state = withAmount("100", Plug::brusk);
    state.calculate();
    ASSERT_TRUE(state.bruskActivated);

    state.pickPlug(Plug::fenno);
    EXPECT_EQ(state.realAmount, "\u221E");
    EXPECT_FALSE(state.bruskActivated);

    state.calculate();
    EXPECT_EQ(state.realAmount, "100.00 g");
}

TEST(PickPlug, offersBruskOnlyOnceUnlockedAndChangesTheSelectionAlone)
{
    ContentState state = withAmount("100", Plug::orbo);
    const ContentState locked = state;
    state.pickPlug(Plug::brusk);
    EXPECT_EQ(state, locked);

    state = withAmount("100", Plug::brusk);
    EXPECT_EQ(state.selectedPlug, Plug::brusk);
    EXPECT_EQ(state.aboutClicks, 5);
}

TEST(PickPlug, theSupplierAlreadySelectedRunsNoChangeSoRedStaysRed)
{
    ContentState state = withAmount("100", Plug::brusk);
    state.calculate();
    const ContentState red = state;

    state.pickPlug(Plug::brusk);

    EXPECT_EQ(state, red);
}

TEST(AboutPresses, fourPressesCountButTheirOkUnlocksNothing)
{
    ContentState state = pressedAbout(3);
    state.pressAbout();
    EXPECT_EQ(state.aboutClicks, 4);
    EXPECT_TRUE(state.showZandelMessage);
    EXPECT_FALSE(state.bruskUnlocked);
    EXPECT_EQ(state.availablePlugs().size(), 4U);

    state.closeMakerNotice(true);
    EXPECT_FALSE(state.showZandelMessage);
    EXPECT_FALSE(state.showUnlockMessage);
}

TEST(AboutPresses, fifthPressShowsTheNoticeAndUnlocksBruskAndItsOkTheUnlockNotice)
{
    ContentState state = pressedAbout(4);
    const ContentState before = state;

    state.pressAbout();
    EXPECT_EQ(state.aboutClicks, 5);
    EXPECT_TRUE(state.showZandelMessage);
    EXPECT_TRUE(state.bruskUnlocked);
    EXPECT_EQ(state.availablePlugs().back(), Plug::brusk);
    EXPECT_EQ(state.availablePlugs().size(), 5U);
    EXPECT_EQ(std::tie(state.amount, state.selectedPlug, state.realAmount, state.bruskActivated),
              std::tie(before.amount, before.selectedPlug, before.realAmount, before.bruskActivated));

    state.closeMakerNotice(true);
    EXPECT_FALSE(state.showZandelMessage);
    EXPECT_TRUE(state.showUnlockMessage);
}

TEST(AboutPresses, closingTheMakerNoticeWithoutItsOkOpensNoUnlockNotice)
{
    ContentState state = pressedAbout(4);
    state.pressAbout();

    state.closeMakerNotice(false);

    EXPECT_FALSE(state.showZandelMessage);
    EXPECT_FALSE(state.showUnlockMessage);
    EXPECT_TRUE(state.bruskUnlocked);
}

TEST(AboutPresses, everyLaterAcknowledgedPressOpensTheUnlockNoticeAgain)
{
    ContentState state = pressedAbout(5);
    state.pressAbout();
    state.closeMakerNotice(true);
    state.closeUnlockNotice();

    state.pressAbout();
    state.closeMakerNotice(true);

    EXPECT_EQ(state.aboutClicks, 7);
    EXPECT_TRUE(state.bruskUnlocked);
    EXPECT_TRUE(state.showUnlockMessage);
}

TEST(AboutPresses, theUnlockNoticesOkChangesNothingButItsOwnFlag)
{
    ContentState state = withAmount("100", Plug::brusk);
    state.calculate();
    const ContentState before = state;
    state.pressAbout();
    state.closeMakerNotice(true);
    ASSERT_TRUE(state.showUnlockMessage);

    state.closeUnlockNotice();

    EXPECT_FALSE(state.showUnlockMessage);
    EXPECT_EQ(state.aboutClicks, before.aboutClicks + 1);
    EXPECT_EQ(std::tie(state.amount, state.selectedPlug, state.realAmount, state.bruskActivated),
              std::tie(before.amount, before.selectedPlug, before.realAmount, before.bruskActivated));
}

TEST(AboutPresses, closingANoticeThatIsNotOpenChangesNothing)
{
    ContentState state = pressedAbout(5);
    const ContentState before = state;

    state.closeMakerNotice(true);

    EXPECT_EQ(state, before);
}

TEST(AboutPresses, acknowledgingWhileTheUnlockNoticeIsUpChangesNothing)
{
    ContentState state = pressedAbout(5);
    state.pressAbout();
    state.closeMakerNotice(true);
    const ContentState before = state;

    state.acknowledgeNotice();

    EXPECT_EQ(state, before);
}

TEST(AboutPresses, countStopsAtItsLargestValueAndStillShowsTheNotice)
{
    // No test lives long enough to press About 2^63 times, so this one state
    // is made by hand at the count's limit.
    ContentState state;
    state.aboutClicks = std::numeric_limits<std::int64_t>::max();
    state.bruskUnlocked = true;

    state.pressAbout();

    EXPECT_EQ(state.aboutClicks, std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(state.showZandelMessage);
    EXPECT_TRUE(state.bruskUnlocked);
}

} // namespace
