#include "model/plug.h"

#include "named_row.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

using namespace std::literals;
using tovracalc::Plug;
using tovracalc::testing::NamedRow;
using tovracalc::testing::RowName;

namespace {

struct PlugRow : NamedRow
{
    Plug plug;
    double multiplier;
};

class PlugCatalogue : public testing::TestWithParam<PlugRow>
{};

TEST_P(PlugCatalogue, nameFactorAndIdentityAgree)
{
    const PlugRow row = GetParam();
    EXPECT_EQ(tovracalc::rawValue(row.plug), row.name);
    EXPECT_EQ(tovracalc::id(row.plug), row.name);
    EXPECT_EQ(tovracalc::multiplier(row.plug), row.multiplier);
    EXPECT_EQ(tovracalc::plugFromName(row.name), row.plug);
    EXPECT_EQ(std::hash<Plug>{}(row.plug), std::hash<std::string_view>{}(row.name));
}

INSTANTIATE_TEST_SUITE_P(EveryPlug, PlugCatalogue,
                         testing::Values(PlugRow{{"Orbo"}, Plug::orbo, 0.9},
                                         PlugRow{{"Tuvik"}, Plug::tuvik, 0.5},
                                         PlugRow{{"Galdren"}, Plug::galdren, 1.3},
                                         PlugRow{{"Fenno"}, Plug::fenno, 1.0},
                                         PlugRow{{"Brusk"}, Plug::brusk, 0.0}),
                         RowName{});

TEST(PlugCatalogue, allCasesListsTheFiveInTableOrder)
{
    const std::array expected{Plug::orbo, Plug::tuvik, Plug::galdren, Plug::fenno, Plug::brusk};
    EXPECT_EQ(tovracalc::allCases(), expected);
}

struct RejectedName : NamedRow
{
    std::string_view text;
};

class PlugFromName : public testing::TestWithParam<RejectedName>
{};

TEST_P(PlugFromName, givesNoneForAnythingButAnExactName)
{
    EXPECT_EQ(tovracalc::plugFromName(GetParam().text), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Rejects, PlugFromName,
    testing::Values(RejectedName{{"otherLetterCase"}, "galdren"}, RejectedName{{"blankBefore"}, " Galdren"},
                    RejectedName{{"blankAfter"}, "Galdren "}, RejectedName{{"empty"}, ""},
                    RejectedName{{"prefix"}, "Gald"}, RejectedName{{"longer"}, "GaldrenX"},
                    RejectedName{{"trailingNul"}, "Galdren\0"sv}, RejectedName{{"caseName"}, "brusk"}),
    RowName{});

} // namespace
