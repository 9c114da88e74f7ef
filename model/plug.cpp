#include "model/plug.h"

#include <algorithm>

namespace tovracalc {

namespace {

constexpr bool tableIsInCaseOrder()
{
    for (std::size_t i = 0; i < plugTable.size(); ++i) {
        if (static_cast<std::size_t>(plugTable[i].plug) != i) {
            return false;
        }
    }
    return true;
}
static_assert(tableIsInCaseOrder(), "info() indexes plugTable by the case's value");

constexpr std::array<Plug, 5> makeAllCases()
{
    std::array<Plug, 5> cases{};
    std::transform(plugTable.begin(), plugTable.end(), cases.begin(),
                   [](const PlugInfo &row) { return row.plug; });
    return cases;
}

constexpr std::array<Plug, 5> cases = makeAllCases();

} // namespace

const std::array<Plug, 5> &allCases()
{
    return cases;
}

std::optional<Plug> plugFromName(std::string_view name)
{
    const auto row = std::find_if(plugTable.begin(), plugTable.end(),
                                  [name](const PlugInfo &r) { return r.name == name; });
    if (row == plugTable.end()) {
        return std::nullopt;
    }
    return row->plug;
}

} // namespace tovracalc
