/*
 * Turns a zoom factor into font specs: the constructor bounds the factor once, and each named font
 * passes its base size through scaled.
 */
#include "theme/zorv_type_scale.h"

#include <algorithm>
#include <cmath>

namespace zorv {

ZorvTypeScale::ZorvTypeScale(double factor) {
    // min-then-max, so a NaN factor ends at the upper bound.
    const double upper = std::isnan(factor) ? 2.0 : std::min(factor, 2.0);
    // A factor of 0.5 ends at 1.0 and one of 3 at 2.0.
    m_factor = std::max(upper, 1.0);
}

ZorvFontSpec ZorvTypeScale::scaled(double base, ZorvFontSpec::Weight weight,
                                   ZorvFontSpec::Design design) const {
    // Halves round away from zero, so even at factor 1.0 the base 15.5 gives 16 and 13.5 gives 14.
    // At 1.5 the heading's 19 becomes 28.5, then 29.
    return ZorvFontSpec{std::round(base * m_factor), weight, design};
}

ZorvFontSpec ZorvTypeScale::heading() const {
    return scaled(19, ZorvFontSpec::Weight::bold, ZorvFontSpec::Design::rounded);
}
ZorvFontSpec ZorvTypeScale::reading() const { return scaled(15.5, ZorvFontSpec::Weight::regular); }
ZorvFontSpec ZorvTypeScale::readingBold() const {
    return scaled(15.5, ZorvFontSpec::Weight::semibold);
}
ZorvFontSpec ZorvTypeScale::control() const { return scaled(13.5, ZorvFontSpec::Weight::semibold); }
ZorvFontSpec ZorvTypeScale::caption() const { return scaled(13.5, ZorvFontSpec::Weight::regular); }
ZorvFontSpec ZorvTypeScale::badge() const { return scaled(12.5, ZorvFontSpec::Weight::semibold); }

}  // namespace zorv
