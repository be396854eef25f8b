// Fonts in pixels, the symbol table and the fonts the windows cannot do without.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <set>
#include <string>

#include "studio_fonts.h"
#include "symbol_icon.h"
#include "symbols.h"
#include "widget_test_support.h"

namespace zorv::widgets {
namespace {

// Turns type scales and text styles into pixel-sized fonts, and symbol names into glyphs of the
// icon font, and checks each stage against fixed numbers. Tests that build fonts or widgets first
// call `application()`, because Qt needs a running application for its font database; the plain
// colour and name lookups do without it. The symbol tests go from the table, through exact lookup
// and its fallback, to an icon that really paints.
TEST(StudioFont, ScaledPixelSizesRoundHalvesAwayFromZero) {
    widgettest::application();
    struct Case {
        TextStyle style;
        int at100, at150, at160, at200;
    };
    // The sizes come from scaling an unrounded base, not the rounded size at 100%. The reading row
    // fits a base of 15.5: 15.5 gives 16, 23.25 gives 23, 24.8 gives 25 and 31 stays 31, whereas
    // doubling the rounded 16 would give 32. The heading row shows the half case: 19 * 1.5 = 28.5
    // becomes 29.
    const Case cases[] = {
        {TextStyle::heading, 19, 29, 30, 38},     {TextStyle::reading, 16, 23, 25, 31},
        {TextStyle::readingBold, 16, 23, 25, 31}, {TextStyle::control, 14, 20, 22, 27},
        {TextStyle::caption, 14, 20, 22, 27},     {TextStyle::badge, 13, 19, 20, 25},
        {TextStyle::small, 11, 17, 18, 22},       {TextStyle::smallBold, 11, 17, 18, 22},
    };
    for (const Case& c : cases) {
        const int expected[] = {c.at100, c.at150, c.at160, c.at200};
        const double factors[] = {1.0, 1.5, 1.6, 2.0};
        for (int i = 0; i < 4; ++i) {
            const QFont font = studioFont(ZorvTypeScale(factors[i]), c.style);
            EXPECT_EQ(font.pixelSize(), expected[i])
                << static_cast<int>(c.style) << " at " << factors[i];
            // Qt reports a point size of -1 for a font whose size was set in pixels.
            EXPECT_EQ(font.pointSize(), -1) << "sizes are pixels";
        }
    }
    EXPECT_EQ(studioFont(ZorvTypeScale(1.0), TextStyle::heading).weight(), QFont::Bold);
    EXPECT_EQ(studioFont(ZorvTypeScale(1.0), TextStyle::control).weight(), QFont::DemiBold);
    EXPECT_EQ(studioFont(ZorvTypeScale(1.0), TextStyle::small).weight(), QFont::Normal);
    // The zoom is held within 1 to 2.
    EXPECT_EQ(studioFont(ZorvTypeScale(3.0), TextStyle::heading).pixelSize(), 38);
}

TEST(StudioFont, FixedAndButtonFontsIgnoreTheZoom) {
    widgettest::application();
    EXPECT_EQ(fixedFont(20, ZorvFontSpec::Weight::bold).pixelSize(), 20);
    EXPECT_EQ(fixedFont(20, ZorvFontSpec::Weight::bold).weight(), QFont::Bold);
    EXPECT_EQ(buttonFont().pixelSize(), 13);
    EXPECT_EQ(buttonFont().family(), QStringLiteral("Inter"));
}

TEST(StudioFont, InterAndMaterialIconsAreInstalled) {
    widgettest::application();
    // `QFontInfo` describes the font that was actually matched, while `QFont::family()` only
    // repeats the request. A missing Inter would therefore pass the family check on the `QFont`
    // and fail here.
    EXPECT_EQ(QFontInfo(buttonFont()).family(), QStringLiteral("Inter"));
    EXPECT_TRUE(QFontDatabase::families().contains(QString::fromLatin1(kSymbolFamily)));
    EXPECT_EQ(QFontInfo(symbolFont(16)).family(), QString::fromLatin1(kSymbolFamily));
}

TEST(StudioFont, ColourTakesTheOpacity) {
    const QColor faint = colour(ZorvColor::fromHex(0x10B981), 0.14);
    // The mask drops the alpha byte of the ARGB value, leaving the three colour channels to
    // compare.
    EXPECT_EQ(faint.rgb() & 0xFFFFFF, 0x10B981u);
    // The tolerance leaves room for an alpha rounded to eight bits: 36/255 is about 0.1412.
    EXPECT_NEAR(faint.alphaF(), 0.14, 0.005);
}

TEST(Symbols, TableHoldsEveryNameOnceWithAGlyphInTheFont) {
    widgettest::application();
    const QFontMetrics metrics(symbolFont(24));
    std::set<std::string> names;
    for (const SymbolEntry& entry : symbolTable()) {
        // `insert` returns false in `second` for a name already in the set, so a duplicate fails
        // with its own name in the message.
        EXPECT_TRUE(names.insert(std::string(entry.name)).second) << entry.name;
        EXPECT_TRUE(metrics.inFontUcs4(entry.codepoint)) << entry.name;
    }
    // Adding or removing a table entry means changing this count too.
    EXPECT_EQ(names.size(), 64u);
    // The fallback glyph has to exist in the font as well, or an unknown name would have nothing
    // to draw.
    EXPECT_TRUE(metrics.inFontUcs4(symbolGlyph("no.such.symbol")));
}

TEST(Symbols, LookupByNameAndNeutralFallback) {
    EXPECT_EQ(symbolCodepoint("xmark"), char32_t{0xe5cd});
    EXPECT_EQ(symbolCodepoint("lock.shield.fill"), char32_t{0xe32a});
    // Names match by exact case. `symbolCodepoint` reports a miss as `nullopt`, while
    // `symbolGlyph` turns a miss into the fallback code point.
    EXPECT_EQ(symbolCodepoint("Xmark"), std::nullopt);
    EXPECT_EQ(symbolGlyph("unknown"), char32_t{0xe8fd});
}

TEST(Symbols, IconKeepsItsNameAndPaintsItsTint) {
    widgettest::application();
    SymbolIcon icon("xmark.circle.fill", 32);
    icon.setTint(QColor(0x10, 0xB9, 0x81));
    EXPECT_EQ(icon.property("symbol").toString(), QStringLiteral("xmark.circle.fill"));
    EXPECT_EQ(icon.sizeHint(), QSize(32, 32));
    widgettest::host(icon, QSize(32, 32));
    const QImage image = widgettest::snapshot(icon);
    bool tinted = false;
    // Stops at the first matching pixel. `near` ignores alpha, so full opacity is tested
    // separately; a half-covered edge pixel of the right hue does not count.
    for (int y = 0; y < image.height() && !tinted; ++y)
        for (int x = 0; x < image.width() && !tinted; ++x)
            tinted = widgettest::near(image.pixelColor(x, y), QColor(0x10, 0xB9, 0x81), 2) &&
                     image.pixelColor(x, y).alpha() == 255;
    EXPECT_TRUE(tinted);
    icon.setSymbol("mic.fill");
    EXPECT_EQ(icon.property("symbol").toString(), QStringLiteral("mic.fill"));
}

}  // namespace
}  // namespace zorv::widgets
