#include "model/content_state.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <random>
#include <vector>

namespace {

// What printf("%.2f g") writes in the C locale, independent of the locale the
// test process runs in.
std::string printfInCLocale(double value)
{
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    const locale_t previous = uselocale(c);
    std::vector<char> text(400);
    const int length = std::snprintf(text.data(), text.size(), "%.2f g", value);
    uselocale(previous);
    freelocale(c);
    return {text.data(), static_cast<std::size_t>(length)};
}

std::vector<double> awkwardValues()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> values{0.0,
                               -0.0,
                               inf,
                               -inf,
                               nan,
                               -nan,
                               0.005,
                               0.015,
                               0.025,
                               -0.005,
                               1e-320,
                               1e22,
                               1e23,
                               1e300,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::lowest(),
                               std::numeric_limits<double>::denorm_min()};
    // Cents and half cents, where rounding decides the last digit.
    for (int k = -20000; k <= 20000; ++k) {
        values.push_back(k / 1000.0);
    }
    std::mt19937_64 random(20261222);
    // Any bit pattern: all magnitudes, subnormals, infinities and NaNs.
    for (int i = 0; i < 20000; ++i) {
        values.push_back(std::bit_cast<double>(random()));
    }
    std::uniform_real_distribution<double> everyday(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(everyday(random));
    }
    return values;
}

TEST(FormatGrams, writesWhatPrintfWritesInTheCLocale)
{
    int mismatches = 0;
    for (const double value : awkwardValues()) {
        const std::string expected = printfInCLocale(value);
        const std::string actual = tovracalc::formatGrams(value);
        if (actual != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "value " << std::hexfloat << value << ": got \"" << actual
                          << "\", printf gives \"" << expected << '"';
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(FormatGrams, writesSignedSpecialValues)
{
    EXPECT_EQ(tovracalc::formatGrams(-0.0), "-0.00 g");
    EXPECT_EQ(tovracalc::formatGrams(std::numeric_limits<double>::infinity()), "inf g");
    EXPECT_EQ(tovracalc::formatGrams(-std::numeric_limits<double>::infinity()), "-inf g");
    EXPECT_EQ(tovracalc::formatGrams(std::numeric_limits<double>::quiet_NaN()), "nan g");
    EXPECT_EQ(tovracalc::formatGrams(-std::numeric_limits<double>::quiet_NaN()), "-nan g");
}

} // namespace
