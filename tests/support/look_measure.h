// Measuring what a person sees on a picture of the window: the contrast of a
// text against what is behind it, and how far a focus indicator stands out;
// and the desktop palettes the looks are checked under.
#pragma once

#include "ui/contrast.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tovracalc::testing {

// The contrast of the lightest and the darkest pixel in the area, as a
// tester measures a text's box on a screenshot: for a box of one text on one
// background, the text's contrast.
inline double boxContrast(const QImage &picture, const QRect &area)
{
    double lightest = 0;
    double darkest = 1;
    QColor light;
    QColor dark;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor color = picture.pixelColor(x, y);
            const double luminance = relativeLuminance(color);
            if (luminance >= lightest) {
                lightest = luminance;
                light = color;
            }
            if (luminance <= darkest) {
                darkest = luminance;
                dark = color;
            }
        }
    }
    return contrastRatio(light, dark);
}

// What most of the area shows, seen without colour: its median relative luminance.
inline double fillLuminance(const QImage &picture, const QRect &area)
{
    std::vector<double> seen;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            seen.push_back(relativeLuminance(picture.pixelColor(x, y)));
        }
    }
    const auto middle = seen.begin() + static_cast<std::ptrdiff_t>(seen.size() / 2);
    std::nth_element(seen.begin(), middle, seen.end());
    return *middle;
}

// A focus indicator as WCAG measures it: the pixels of the area that the
// focus changes by 3:1 or more against the same place without it.
struct Indicator
{
    int pixels = 0;       // changed by 3:1 or more
    double typical = 0.0; // the change nine in ten of them reach or pass
};

inline Indicator focusIndicator(const QImage &unfocused, const QImage &focused, const QRect &area)
{
    std::vector<double> ratios;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const double ratio = contrastRatio(unfocused.pixelColor(x, y), focused.pixelColor(x, y));
            if (ratio >= 3.0) {
                ratios.push_back(ratio);
            }
        }
    }
    if (ratios.empty()) {
        return {};
    }
    std::sort(ratios.begin(), ratios.end());
    return {static_cast<int>(ratios.size()), ratios[ratios.size() / 10]};
}

// A palette in the colours that carry text, its buttons in the window's, the
// shades the style draws with derived by Qt.
inline QPalette paletteOf(const QColor &window, const QColor &windowText, const QColor &base,
                          const QColor &text, const QColor &highlight, const QColor &highlightedText)
{
    QPalette palette(window, window);
    for (const auto &[role, color] :
         {std::pair{QPalette::WindowText, windowText}, std::pair{QPalette::ButtonText, windowText},
          std::pair{QPalette::Base, base}, std::pair{QPalette::Text, text},
          std::pair{QPalette::Highlight, highlight}, std::pair{QPalette::HighlightedText, highlightedText},
          std::pair{QPalette::ToolTipBase, base}, std::pair{QPalette::ToolTipText, text}}) {
        palette.setColor(role, color);
    }
    return palette;
}

// A high-contrast scheme of black, white and yellow, as a qt6ct colour scheme gives it.
inline QPalette blackWhiteYellow()
{
    return paletteOf(Qt::black, Qt::white, Qt::black, Qt::white, Qt::yellow, Qt::black);
}

// KDE's Breeze Dark, an ordinary dark desktop palette.
inline QPalette breezeDark()
{
    return paletteOf({0x2a, 0x2e, 0x32}, {0xfc, 0xfc, 0xfc}, {0x1b, 0x1e, 0x20}, {0xfc, 0xfc, 0xfc},
                     {0x3d, 0xae, 0xe9}, {0xfc, 0xfc, 0xfc});
}

// Black on white with a navy selection, as the light high-contrast schemes are.
inline QPalette blackOnWhite()
{
    return paletteOf(Qt::white, Qt::black, Qt::white, Qt::black, {0x00, 0x00, 0x80}, Qt::white);
}

} // namespace tovracalc::testing
