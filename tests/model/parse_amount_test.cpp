#include "model/content_state.h"

#include "named_row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

using namespace std::literals;
using tovracalc::ContentState;
using tovracalc::testing::NamedRow;
using tovracalc::testing::RowName;

namespace {

struct NumberRow : NamedRow
{
    std::string_view text;
    double expected;
};

class ParseAmountReads : public testing::TestWithParam<NumberRow>
{};

TEST_P(ParseAmountReads, theWholeText)
{
    const std::optional<double> value = ContentState::parseAmount(GetParam().text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, GetParam().expected);
    EXPECT_EQ(std::signbit(*value), std::signbit(GetParam().expected));
}

constexpr double infinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseAmountReads,
    testing::Values(NumberRow{{"integer"}, "100", 100}, NumberRow{{"leadingPlus"}, "+2.5", 2.5},
                    NumberRow{{"noIntegerPart"}, ".5", 0.5}, NumberRow{{"noFractionDigits"}, "5.", 5},
                    NumberRow{{"negative"}, "-10", -10}, NumberRow{{"negativeZero"}, "-0", -0.0},
                    NumberRow{{"exponent"}, "1e3", 1000}, NumberRow{{"signedUpperExponent"}, "1E+3", 1000},
                    NumberRow{{"hexInteger"}, "0x1A", 26}, NumberRow{{"hexFloat"}, "0x1.8p1", 3},
                    NumberRow{{"infWord"}, "inf", infinity}, NumberRow{{"upperInfWord"}, "INF", infinity},
                    NumberRow{{"infinityWord"}, "infinity", infinity},
                    NumberRow{{"negativeInf"}, "-Inf", -infinity},
                    NumberRow{{"overflowIsInfinite"}, "1e999", infinity},
                    NumberRow{{"underflowIsZero"}, "1e-999", 0},
                    NumberRow{{"nulEndsTheText"}, "5\0abc"sv, 5}),
    RowName{});

TEST(ParseAmount, readsNotANumberWords)
{
    for (const std::string_view text : {"nan"sv, "NAN"sv, "-nan"sv, "nan(12)"sv}) {
        const std::optional<double> value = ContentState::parseAmount(text);
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_TRUE(std::isnan(*value)) << text;
    }
}

struct TextRow : NamedRow
{
    std::string_view text;
};

class ParseAmountRefuses : public testing::TestWithParam<TextRow>
{};

TEST_P(ParseAmountRefuses, textThatIsNotWhollyANumber)
{
    EXPECT_EQ(ContentState::parseAmount(GetParam().text), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseAmountRefuses,
    testing::Values(TextRow{{"empty"}, ""}, TextRow{{"onlyNul"}, "\0"sv}, TextRow{{"leadingBlank"}, " 5"},
                    TextRow{{"leadingTab"}, "\t5"}, TextRow{{"leadingLineFeed"}, "\n5"},
                    TextRow{{"leadingVerticalTab"}, "\v5"}, TextRow{{"leadingFormFeed"}, "\f5"},
                    TextRow{{"leadingCarriageReturn"}, "\r5"}, TextRow{{"trailingBlank"}, "5 "},
                    TextRow{{"commaDecimalMark"}, "1,5"}, TextRow{{"letters"}, "abc"},
                    TextRow{{"trailingLetters"}, "12abc"}, TextRow{{"exponentWithoutDigits"}, "1e"},
                    TextRow{{"loneFullStop"}, "."}, TextRow{{"loneMinus"}, "-"}, TextRow{{"twoSigns"}, "+-5"},
                    TextRow{{"hexPrefixAlone"}, "0x"}, TextRow{{"fullwidthDigit"}, "\uFF15"},
                    TextRow{{"partialInfinityWord"}, "infin"}),
    RowName{});

} // namespace
