// Offsets an assistive technology client sends, made a range of the text it
// asks about. Any client on the accessibility bus may send any two ints, so
// the range is found without arithmetic that could overflow.
#pragma once

#include <QRect>

#include <algorithm>
#include <utility>

namespace tovracalc {

// The range from start to end in a text of length characters: each offset
// clamped into the text, an end before its start made the start.
inline std::pair<int, int> clampedRange(int start, int end, int length)
{
    const int from = std::clamp(start, 0, length);
    return {from, std::clamp(end, from, length)};
}

// A text interface that measures a range of its text at once. Without it a
// range is measured character by character, and a long line laid out anew for
// each character took minutes.
class RangeExtents
{
public:
    virtual ~RangeExtents() = default;

    // The rectangle on the screen that the characters from start to end take,
    // for a range of the text; empty for an empty range.
    virtual QRect rangeRect(int start, int end) const = 0;
};

} // namespace tovracalc
