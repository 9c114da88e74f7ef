// The suppliers the calculator knows, each with its display name and factor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tovracalc {

enum class Plug : std::uint8_t {
    orbo,
    tuvik,
    galdren,
    fenno,
    brusk,
};

struct PlugInfo
{
    Plug plug;
    std::string_view name;
    double multiplier;
};

// The one table of suppliers, in the order the picker lists them. brusk's
// factor is never used: calculating with it shows "∞" instead.
inline constexpr auto plugTable = std::to_array<PlugInfo>({
    {Plug::orbo, "Orbo", 0.9},
    {Plug::tuvik, "Tuvik", 0.5},
    {Plug::galdren, "Galdren", 1.3},
    {Plug::fenno, "Fenno", 1.0},
    {Plug::brusk, "Brusk", 0.0},
});

constexpr const PlugInfo &info(Plug plug)
{
    return plugTable[static_cast<std::size_t>(plug)];
}

constexpr std::string_view rawValue(Plug plug)
{
    return info(plug).name;
}

// A plug's identity when plugs are listed, as the picker keys its rows: its
// display name, a text rather than a number.
constexpr std::string_view id(Plug plug)
{
    return rawValue(plug);
}

constexpr double multiplier(Plug plug)
{
    return info(plug).multiplier;
}

// Every case, in table order: the table's first column.
constexpr std::array<Plug, plugTable.size()> allCases()
{
    std::array<Plug, plugTable.size()> cases{};
    for (std::size_t row = 0; row < plugTable.size(); ++row) {
        cases[row] = plugTable[row].plug;
    }
    return cases;
}

// Exact, case-sensitive match of the whole text against the display names.
std::optional<Plug> plugFromName(std::string_view name);

} // namespace tovracalc

// Hashing a plug is hashing its display name, so a plug and its id hash alike.
template<>
struct std::hash<tovracalc::Plug>
{
    std::size_t operator()(tovracalc::Plug plug) const noexcept
    {
        return std::hash<std::string_view>{}(tovracalc::rawValue(plug));
    }
};
