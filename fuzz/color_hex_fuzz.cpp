// Any text as a hex colour: never crashes, and always gives an sRGB colour
// whose components lie in 0 to 1.
#include "fuzz/invariants.h"
#include "ui/color_hex.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QColor color = tovracalc::colorFromHex(text);
    float components[4];
    color.getRgbF(&components[0], &components[1], &components[2], &components[3]);
    for (const float component : components) {
        tovracalc::fuzz::require(component >= 0.0F && component <= 1.0F, "component outside 0 to 1");
    }
    tovracalc::fuzz::require(color.spec() == QColor::Rgb, "colour not in RGB");
    return 0;
}
