#pragma once

#include <cstdint>
#include <string_view>

namespace zorv {

// An sRGB colour with components in 0...1; the windows turn it into a QColor.
struct ZorvColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const ZorvColor&) const = default;

    // 0xRRGGBB with the given opacity; bits above the low 24 are ignored.
    static ZorvColor fromHex(std::uint32_t hex, double alpha = 1.0);

    // Reads "#RRGGBB"-like text; never fails, unreadable text gives #000000.
    static ZorvColor fromHexString(std::string_view text);
};

}  // namespace zorv
