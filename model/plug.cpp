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

} // namespace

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
