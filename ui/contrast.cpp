#include "ui/contrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tovracalc {

namespace {

// A colour channel of sRGB (0 to 1) in linear light.
double linearChannel(float channel)
{
    const double value = static_cast<double>(channel);
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

using RolePair = std::pair<QPalette::ColorRole, QPalette::ColorRole>; // background, text

// What text is drawn on: the window, fields, buttons. The selection is
// checked and mended on its own.
constexpr std::array<RolePair, 3> surfaces{RolePair{QPalette::Window, QPalette::WindowText},
                                           RolePair{QPalette::Base, QPalette::Text},
                                           RolePair{QPalette::Button, QPalette::ButtonText}};
constexpr RolePair selection{QPalette::Highlight, QPalette::HighlightedText};
constexpr RolePair toolTip{QPalette::ToolTipBase, QPalette::ToolTipText};

bool standsOut(const QPalette &palette, const RolePair &pair)
{
    return contrastRatio(palette.color(QPalette::Active, pair.first),
                         palette.color(QPalette::Active, pair.second)) >= highContrastRatio;
}

} // namespace

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF()) +
           0.0722 * linearChannel(rgb.blueF());
}

double contrastRatio(const QColor &one, const QColor &other)
{
    const double first = relativeLuminance(one);
    const double second = relativeLuminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

bool isHighContrast(const QPalette &palette)
{
    return std::all_of(surfaces.begin(), surfaces.end(),
                       [&palette](const RolePair &pair) { return standsOut(palette, pair); }) &&
           standsOut(palette, selection);
}

QPalette highContrastPalette(const QPalette &palette)
{
    QPalette mended = palette;
    const bool dark = relativeLuminance(palette.color(QPalette::Active, QPalette::Window)) <
                      relativeLuminance(palette.color(QPalette::Active, QPalette::WindowText));
    const QColor background = dark ? Qt::black : Qt::white;
    const QColor text = dark ? Qt::white : Qt::black;
    for (const RolePair &pair : {surfaces[0], surfaces[1], surfaces[2], toolTip}) {
        if (!standsOut(palette, pair)) {
            mended.setColor(pair.first, background);
            mended.setColor(pair.second, text);
        }
    }
    if (!standsOut(mended, selection)) {
        mended.setColor(selection.first, mended.color(QPalette::Active, QPalette::WindowText));
        mended.setColor(selection.second, mended.color(QPalette::Active, QPalette::Window));
    }
    return mended;
}

} // namespace tovracalc
