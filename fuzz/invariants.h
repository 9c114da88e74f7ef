// What must hold of the calculator state after any step, whatever came before.
#pragma once

#include "model/content_state.h"

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

namespace tovracalc::fuzz {

[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char *what)
{
    if (!holds) {
        fail(what);
    }
}

// Empty, the infinity sign, or a number as "%.2f g" writes it.
inline bool isResultText(const std::string &text)
{
    static const std::regex number(R"(-?([0-9]+\.[0-9]{2}|inf|nan) g)");
    return text.empty() || text == "\u221E" || std::regex_match(text, number);
}

} // namespace tovracalc::fuzz
