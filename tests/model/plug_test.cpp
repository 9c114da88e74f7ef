#include "model/plug.h"

#include "named_row.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

using namespace std::literals;
using tovracalc::Plug;
using tovracalc::testing::NamedRow;
using tovracalc::testing::RowName;

namespace {

// plugFromName finds every case by its name, and no two cases share one.
TEST(PlugCatalogue, everyNameLeadsBackToItsOwnCase)
{
    for (const Plug plug : tovracalc::allCases()) {
        EXPECT_EQ(tovracalc::plugFromName(tovracalc::rawValue(plug)), plug) << tovracalc::rawValue(plug);
    }
}

TEST(PlugCatalogue, fennoIsShownAndListedByTheSameText)
{
    EXPECT_EQ(tovracalc::rawValue(Plug::fenno), "Fenno");
    EXPECT_EQ(tovracalc::id(Plug::fenno), "Fenno");
}

// Hashing goes by the display name: a plug hashes as its name's text does, so
// plugs found by name and plugs made from their case land in the same bucket.
TEST(PlugCatalogue, aPlugHashesAsItsDisplayName)
{
    const std::hash<Plug> hashPlug;
    const std::hash<std::string_view> hashText;
    const std::pair<Plug, std::string_view> names[] = {{Plug::orbo, "Orbo"},
                                                       {Plug::tuvik, "Tuvik"},
                                                       {Plug::galdren, "Galdren"},
                                                       {Plug::fenno, "Fenno"},
                                                       {Plug::brusk, "Brusk"}};
    for (const auto &[plug, name] : names) {
        EXPECT_EQ(hashPlug(plug), hashText(name)) << name;
        const std::optional<Plug> found = tovracalc::plugFromName(name);
        ASSERT_TRUE(found.has_value()) << name;
        EXPECT_EQ(hashPlug(*found), hashPlug(plug)) << name;
    }
    EXPECT_NE(Plug::tuvik, Plug::galdren);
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
