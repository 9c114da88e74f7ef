// The look the view's parts share: the width of its column of controls, the
// near-white of the result box and the About label, and fonts by pixel size.
#pragma once

#include <QColor>
#include <QFont>

namespace tovracalc {

// Width of the amount field, the picker, the Calculate label and the result box.
inline constexpr int controlWidth = 200;

inline QColor nearWhite()
{
    return QColor::fromRgbF(1.0F, 1.0F, 1.0F, 0.9F);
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
