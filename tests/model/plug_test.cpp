#include "model/plug.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

using namespace std::literals;
using tovracalc::Plug;

namespace {

struct PlugRow
{
    Plug plug;
    std::string_view name;
    double multiplier;
};

// Names the row in test output instead of dumping its bytes.
std::ostream &operator<<(std::ostream &out, const PlugRow &row)
{
    return out << row.name;
}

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
                         testing::Values(PlugRow{Plug::orbo, "Orbo", 0.9}, PlugRow{Plug::tuvik, "Tuvik", 0.5},
                                         PlugRow{Plug::galdren, "Galdren", 1.3},
                                         PlugRow{Plug::fenno, "Fenno", 1.0},
                                         PlugRow{Plug::brusk, "Brusk", 0.0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlugCatalogue, allCasesListsTheFiveInTableOrder)
{
    const std::array expected{Plug::orbo, Plug::tuvik, Plug::galdren, Plug::fenno, Plug::brusk};
    EXPECT_EQ(tovracalc::allCases(), expected);
}

struct RejectedName
{
    const char *behaviour;
    std::string_view text;
};

// Names the row in test output instead of dumping its bytes.
std::ostream &operator<<(std::ostream &out, const RejectedName &row)
{
    return out << row.behaviour;
}

class PlugFromName : public testing::TestWithParam<RejectedName>
{};

TEST_P(PlugFromName, givesNoneForAnythingButAnExactName)
{
    EXPECT_EQ(tovracalc::plugFromName(GetParam().text), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Rejects, PlugFromName,
                         testing::Values(RejectedName{"otherLetterCase", "galdren"},
                                         RejectedName{"blankBefore", " Galdren"},
                                         RejectedName{"blankAfter", "Galdren "}, RejectedName{"empty", ""},
                                         RejectedName{"prefix", "Gald"}, RejectedName{"longer", "GaldrenX"},
                                         RejectedName{"trailingNul", "Galdren\0"sv},
                                         RejectedName{"caseName", "brusk"}),
                         [](const auto &info) { return std::string(info.param.behaviour); });

} // namespace
