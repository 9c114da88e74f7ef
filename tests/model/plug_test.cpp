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

// plugFromName finds every case by its name, and no two cases share one.
TEST(PlugCatalogue, everyNameLeadsBackToItsOwnCase)
{
    for (const Plug plug : tovracalc::allCases()) {
        EXPECT_EQ(tovracalc::plugFromName(tovracalc::rawValue(plug)), plug) << tovracalc::rawValue(plug);
    }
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
