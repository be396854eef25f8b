/*
 * Turns theme values into Qt ones: a text style becomes a font spec and then a QFont, a length
 * becomes whole pixels, a palette colour becomes a QColor. No state is kept and the zoom enters
 * only through the type scale passed in, so results must be asked for again after it changes.
 */
#include "studio_fonts.h"

#include <cmath>

#include "zorv_theme_gui.h"

namespace zorv::widgets {

ZorvFontSpec studioFontSpec(const ZorvTypeScale& scale, TextStyle style) {
    using W = ZorvFontSpec::Weight;
    switch (style) {
        case TextStyle::heading:
            return scale.heading();
        case TextStyle::reading:
            return scale.reading();
        case TextStyle::readingBold:
            return scale.readingBold();
        case TextStyle::control:
            return scale.control();
        case TextStyle::caption:
            return scale.caption();
        case TextStyle::badge:
            return scale.badge();
        case TextStyle::small:
            return scale.scaled(11, W::regular);
        case TextStyle::smallBold:
            return scale.scaled(11, W::semibold);
    }
    // Reached only by a value outside the enumerators.
    return scale.caption();
}

QFont studioFont(const ZorvTypeScale& scale, TextStyle style) {
    return gui::toQFont(studioFontSpec(scale, style));
}

QFont fixedFont(int pixels, ZorvFontSpec::Weight weight) {
    return gui::toQFont(ZorvFontSpec{static_cast<double>(pixels), weight});
}

QFont buttonFont() { return fixedFont(13); }

// Rounds to the nearest pixel, halves away from zero: 10 points at factor 1.25 is 12.5, which
// gives 13.
int scaledLength(const ZorvTypeScale& scale, double points) {
    return static_cast<int>(std::lround(points * scale.factor()));
}

QColor colour(const ZorvColor& value, double opacity) {
    QColor made = gui::toQColor(value);
    // The opacity multiplies the colour's own alpha: 0.5 at opacity 0.14 gives 0.07.
    made.setAlphaF(static_cast<float>(value.alpha * opacity));
    return made;
}

}  // namespace zorv::widgets
