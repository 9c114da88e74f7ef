// A row of a parameterised test, named for the behaviour it checks: the name
// is the row's test name and what GoogleTest prints for it, instead of the
// row's bytes.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace tovracalc::testing {

struct NamedRow
{
    std::string_view name;
};

inline std::ostream &operator<<(std::ostream &out, const NamedRow &row)
{
    return out << row.name;
}

// Names each instantiated test after its row: the last argument of
// INSTANTIATE_TEST_SUITE_P.
struct RowName
{
    template<typename TestInfo>
    std::string operator()(const TestInfo &info) const
    {
        return std::string(info.param.name);
    }
};

} // namespace tovracalc::testing
