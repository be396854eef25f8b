/*
 * Pins down the values the interface is drawn with: colours read from hex text or numbers, font
 * sizes under a scale factor, the places where images are looked up, and the names of the stage
 * modes. The colour, size and mode checks compare results with fixed values and share no state.
 * The media loader differs: its resource root is global, so the test that sets it has to clear it
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "stage_display_mode.h"
#include "theme/zorv_color.h"
#include "theme/zorv_media_paths.h"
#include "theme/zorv_palette.h"
#include "theme/zorv_type_scale.h"

using namespace zorv;

TEST(ZorvColor, FromHexStringReadsTheForgivingForms) {
    const ZorvColor gold = ZorvPalette::dramaticGold();
    for (const char* text :
         {"#D4AF37", "D4AF37", "d4af37", "0xD4AF37", "  #D4AF37  ", "##D4AF37!"}) {
        EXPECT_EQ(ZorvColor::fromHexString(text), gold) << text;
    }
}

TEST(ZorvColor, FromHexStringEdgeCases) {
    struct Case {
        const char* text;
        std::uint32_t expected;
    };
    // Digits are read as one number up to the first character that isn't one: FFF is 0x000FFF, so
    // red is 0, green 0x0F and blue 0xFF, and #AB.CD stops at the dot. Text without digits gives
    // black rather than an error.
    const Case cases[] = {
        {"FFF", 0x000FFF},       // no short form
        {"80D4AF37", 0xD4AF37},  // last six digits of eight
        {"", 0x000000},         {"#zzz", 0x000000}, {"#12 34", 0x000012},  // read up to the blank
        {"#AB.CD", 0x0000AB},   {"0x", 0x000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZorvColor::fromHexString(c.text), ZorvColor::fromHex(c.expected)) << c.text;
    }
}

TEST(ZorvColor, FromHexIgnoresTheTopByte) {
    EXPECT_EQ(ZorvColor::fromHex(0x2B8AFF, 1.0), ZorvPalette::primaryBlue());
    EXPECT_EQ(ZorvColor::fromHex(0xFF2B8AFF, 1.0), ZorvPalette::primaryBlue());
    EXPECT_DOUBLE_EQ(ZorvPalette::rootBackground().blue, 8 / 255.0);
    // Equal addresses show that the palette hands out one lasting object, not a copy per call.
    EXPECT_EQ(&ZorvPalette::textMuted(), &ZorvPalette::textMuted());
}

TEST(ZorvTypeScale, ClampsAndRoundsHalvesUp) {
    EXPECT_EQ(ZorvTypeScale(0.5).factor(), 1.0);
    EXPECT_EQ(ZorvTypeScale(3).factor(), 2.0);
    // Comparisons with NaN are false, so the outcome depends on how the clamp is written; it must
    // end at the upper limit.
    EXPECT_EQ(ZorvTypeScale(std::nan("")).factor(), 2.0);

    const ZorvTypeScale one(1.0);
    const double atOne[] = {one.heading().pointSize,     one.reading().pointSize,
                            one.readingBold().pointSize, one.control().pointSize,
                            one.caption().pointSize,     one.badge().pointSize};
    const double expectedOne[] = {19, 16, 16, 14, 14, 13};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(atOne[i], expectedOne[i]) << i;

    // The factor works on unrounded sizes, with the rounding at the end: 1.5 times the rounded 16
    // would be 24, yet reading is 23. A base of 15.5 fits both, giving 16 at factor 1 and 23.25,
    // so 23, here.
    const ZorvTypeScale half(1.5);
    EXPECT_EQ(half.heading().pointSize, 29);
    EXPECT_EQ(half.reading().pointSize, 23);
    EXPECT_EQ(half.control().pointSize, 20);
    EXPECT_EQ(half.badge().pointSize, 19);
    EXPECT_EQ(half.heading().design, ZorvFontSpec::Design::rounded);
    EXPECT_EQ(half.readingBold().weight, ZorvFontSpec::Weight::semibold);
}

TEST(ZorvMediaLoader, CandidatesFollowTheLookupOrder) {
    ZorvMediaLoader::setResourceRoot("/res");
    const auto candidates = ZorvMediaLoader::imageCandidates("studio_hero");
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(candidates[0], "/res/Media/studio_hero.jpg");
    EXPECT_EQ(candidates[1], "/res/studio_hero.jpg");
    EXPECT_EQ(candidates[2], "/res/studio_hero.png");
    EXPECT_EQ(candidates[3], "studio_hero");
    EXPECT_EQ(ZorvMediaLoader::appIconPreviewPath(), "/res/AppIconPreview.png");
    // Clears the global root, since the next test needs the default lookup.
    ZorvMediaLoader::setResourceRoot(std::nullopt);
}

// Without a root of its own the loader finds share/zorvane above the program: for a
// built program, the build folder's link to the sources' resources.
TEST(ZorvMediaLoader, FindsTheResourcesAboveTheProgram) {
    const std::filesystem::path root = ZorvMediaLoader::resourceRoot();
    EXPECT_EQ(root.filename(), "zorvane");
    EXPECT_EQ(root.parent_path().filename(), "share");
    EXPECT_TRUE(std::filesystem::is_directory(root)) << root;
}

TEST(StageDisplayMode, RawValuesAreExact) {
    // Unlike the hex reader, this lookup forgives nothing: other case, an underscore or a blank at
    // either end gives no value.
    EXPECT_EQ(stageDisplayModeFromRawValue("videoLoop"), StageDisplayMode::videoLoop);
    for (const char* bad :
         {"VideoLoop", "videoloop", "video_loop", " videoLoop", "videoLoop ", ""}) {
        EXPECT_FALSE(stageDisplayModeFromRawValue(bad).has_value()) << bad;
    }
    ASSERT_EQ(allStageDisplayModes().size(), 3u);
    EXPECT_EQ(allStageDisplayModes().front(), StageDisplayMode::comicStrip);
    EXPECT_EQ(allStageDisplayModes().back(), StageDisplayMode::interactiveCanvas);
}

TEST(StageDisplayMode, EveryCaseIsKnownByItsRawValueAsModelEnumerationsAre) {
    struct Case {
        StageDisplayMode mode;
        const char* text;
    };
    const Case cases[] = {{StageDisplayMode::comicStrip, "comicStrip"},
                          {StageDisplayMode::videoLoop, "videoLoop"},
                          {StageDisplayMode::interactiveCanvas, "interactiveCanvas"}};
    const auto& all = allCases<StageDisplayMode>();
    // Ends the test on a wrong count, because the loop indexes both lists by the same position.
    ASSERT_EQ(all.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(all[i], c.mode) << c.text;
        EXPECT_EQ(rawValue(c.mode), c.text);
        EXPECT_EQ(id(c.mode), c.text);
        EXPECT_EQ(fromRawValue<StageDisplayMode>(c.text), c.mode) << c.text;
        // A mode hashes to the same value as its raw text, so the two hashes can stand in for each
        // other.
        EXPECT_EQ(std::hash<StageDisplayMode>{}(c.mode), std::hash<std::string_view>{}(c.text));
    }
}
