#pragma once

namespace zorv {

// A font as the windows should make it: the system font at a whole point size.
struct ZorvFontSpec {
    enum class Weight { regular, semibold, bold };
    enum class Design { standard, rounded };

    double pointSize = 0;
    Weight weight = Weight::regular;
    Design design = Design::standard;

    bool operator==(const ZorvFontSpec&) const = default;
};

// The user's text zoom, always within 1.0 to 2.0, and the six fonts sized by it.
class ZorvTypeScale {
public:
    explicit ZorvTypeScale(double factor);

    double factor() const { return m_factor; }

    ZorvFontSpec heading() const;
    ZorvFontSpec reading() const;
    ZorvFontSpec readingBold() const;
    ZorvFontSpec control() const;
    ZorvFontSpec caption() const;
    ZorvFontSpec badge() const;

    // Any base size through the same rounding; the windows also use base 11.
    ZorvFontSpec scaled(double base, ZorvFontSpec::Weight weight,
                        ZorvFontSpec::Design design = ZorvFontSpec::Design::standard) const;

private:
    double m_factor;
};

}  // namespace zorv
