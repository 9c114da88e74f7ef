// The look the window's parts share, each fact given once: the width of the
// column of controls, the rounding of corners, the colours drawn over the
// gradient, and fonts by pixel size.
#pragma once

#include <QColor>
#include <QFont>
#include <QtGlobal>

namespace tovracalc {

// Width of the amount field, the picker, the Calculate label and the result box.
inline constexpr int controlWidth = 200;

// The room a label keeps to each side of its button, clear of the bezel's
// edge and the focus ring, however long a translation makes it.
inline constexpr int buttonLabelMargin = 12;

// The corners of the field and picker boxes, the result box and the Calculate
// button, and of the focus rings drawn on them.
inline constexpr qreal cornerRadius = 8.0;

// The tighter corners of the focus ring on a button the style draws itself,
// which follow the style's smaller rounding of its bezel.
inline constexpr qreal styledButtonRingRadius = 4.0;

// The width of each of the focus ring's two lines, the dark one outside the
// white one.
inline constexpr qreal focusLineWidth = 2.0;

// How far outside the result box its focus ring runs, since the box's
// near-white would hide it inside: the ring's two lines and a gap of one pixel.
inline constexpr int resultRingOffset = 5;

// The result box and the About label.
inline QColor nearWhite()
{
    return QColor::fromRgbF(1.0F, 1.0F, 1.0F, 0.9F);
}

// The translucent box behind the amount field and the picker.
inline QColor fieldFill()
{
    return QColor::fromRgbF(1.0F, 1.0F, 1.0F, 0.2F);
}

// The line around the amount field's box.
inline QColor fieldOutline()
{
    return QColor::fromRgbF(1.0F, 1.0F, 1.0F, 0.5F);
}

// The About button's bezel: a deep green, dark enough for its near-white label.
inline QColor aboutBezel()
{
    return {0x0B, 0x6E, 0x5C};
}

// The window controls' glyphs: dark, so they read on the light circles over
// both ends of the gradient.
inline QColor controlGlyph()
{
    return {0x0B, 0x4F, 0x44};
}

// The dark line of the focus ring, the glyphs' green: 5.2:1 against the
// gradient's green end and 6.2:1 against its cyan one, where the white of the
// ring alone stands at 1.7:1.
inline QColor focusOutline()
{
    return controlGlyph();
}

// The base font at a size in pixels and a weight, the way every text of the
// view is given.
inline QFont pixelFont(const QFont &base, int pixelSize, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace tovracalc
