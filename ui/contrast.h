// Contrast as WCAG 2 measures it, and what makes a palette a high-contrast
// one: the view draws its high-contrast look for such a palette, and the
// application makes one when the desktop asks for higher contrast.
#pragma once

#include <QColor>
#include <QPalette>

namespace tovracalc {

// The relative luminance of an opaque colour (its alpha is ignored), from 0
// for black to 1 for white.
double relativeLuminance(const QColor &color);

// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black
// and white), whichever is the lighter.
double contrastRatio(const QColor &one, const QColor &other);

// WCAG's enhanced contrast for text, which high contrast promises.
inline constexpr double highContrastRatio = 7.0;

// Whether the palette's active colours set every text at highContrastRatio
// or more against what it is drawn on: window, base, button and the
// selection. Ordinary light and dark palettes set their selection on a
// mid-tone accent colour, well short of it; high-contrast schemes do not.
bool isHighContrast(const QPalette &palette);

// The palette made a high-contrast one: each of those pairs of colours that
// falls short becomes black and white, dark or light as the palette's window
// is, and the selection the window's colours reversed when it falls short;
// the pairs that already stand at highContrastRatio keep their colours.
QPalette highContrastPalette(const QPalette &palette);

} // namespace tovracalc
