/*
 * Checks the rules behind the script and stage columns as plain function calls: the cast filter,
 * the speaker tints, the bookmark, the choice of stage, the thumbnails and the row spring. Values
 * go in, mostly from tables of cases, and the result is compared directly, so no window or
 * application is made. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "script_column_rules.h"
#include "stage_column_rules.h"
#include "theme/zorv_palette.h"

namespace zorv::windows {
namespace {

using Filter = std::optional<std::string>;

TEST(ColumnRules, CastFilterToggling) {
    struct Case {
        Filter filter;
        Filter tapped;  // none: the whole-cast chip
        Filter after;
    };
    // No filter means the whole cast. Tapping the chosen name again clears the filter, and tapping
    // another name switches to it without clearing first.
    const Case cases[] = {
        {std::nullopt, "Ana", "Ana"},
        {"Ana", "Ana", std::nullopt},
        {"Ana", "Luis", "Luis"},
        {"Ana", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
        {"ana", "Ana", "Ana"},  // names compare exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.value_or("-") + " tap " + c.tapped.value_or("all"));
        EXPECT_EQ(castFilterAfterTap(c.filter, c.tapped), c.after);
    }
    // The whole-cast chip is the one without a name, so it matches when there is no filter either.
    EXPECT_TRUE(isCastChipSelected(std::nullopt, std::nullopt));
    EXPECT_FALSE(isCastChipSelected("Ana", std::nullopt));
    EXPECT_TRUE(isCastChipSelected("Ana", Filter("Ana")));
}

TEST(ColumnRules, SpeakerTintTakesTheFirstMemberOfThatName) {
    std::vector<CharacterVoiceProfile> cast(3);
    cast[0].name = "Ana";
    cast[0].voiceTintHex = "#112233";
    cast[1].name = "Ana";
    cast[1].voiceTintHex = "#445566";
    cast[2].name = "Luis";
    cast[2].voiceTintHex = "not hex";
    EXPECT_EQ(speakerTint(&cast, "Ana"), ZorvColor::fromHex(0x112233));
    // A member who is found but whose tint cannot be read gives black. The default blue is for a
    // name that is not in the cast, or no cast at all.
    EXPECT_EQ(speakerTint(&cast, "Luis"), ZorvColor::fromHex(0x000000));
    EXPECT_EQ(speakerTint(&cast, "ana"), ZorvPalette::primaryBlue());
    EXPECT_EQ(speakerTint(nullptr, "Ana"), ZorvPalette::primaryBlue());
    // The bookmarked page itself is not beyond the bookmark; the next one is.
    EXPECT_FALSE(isBeyondBookmark(3, 3));
    EXPECT_TRUE(isBeyondBookmark(3, 4));
}

TEST(ColumnRules, StageChoice) {
    using M = StageDisplayMode;
    struct Case {
        M mode;
        bool scientific;
        bool hasPanel;
        StageChoice choice;
    };
    // In canvas mode a scientific book gets the canvas whether or not it has a panel; another book
    // falls back to its panel, or to nothing. In the other modes `scientific` plays no part and
    // the panel alone decides.
    const Case cases[] = {
        {M::interactiveCanvas, true, true, StageChoice::canvas},
        {M::interactiveCanvas, true, false, StageChoice::canvas},
        {M::interactiveCanvas, false, true, StageChoice::panel},
        {M::interactiveCanvas, false, false, StageChoice::none},
        {M::comicStrip, true, true, StageChoice::panel},
        {M::videoLoop, true, true, StageChoice::panel},
        {M::videoLoop, false, false, StageChoice::none},
        {M::comicStrip, false, true, StageChoice::panel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.mode)) + (c.scientific ? " sci" : "") +
                     (c.hasPanel ? " panel" : ""));
        EXPECT_EQ(chooseStage(c.mode, c.scientific, c.hasPanel), c.choice);
    }
}

TEST(ColumnRules, ThumbnailTapsHighlightHeightAndZoom) {
    using M = StageDisplayMode;
    // A tap in canvas mode moves to the comic strip; the other two modes stay as they are.
    EXPECT_EQ(stageModeAfterThumbnailTap(M::interactiveCanvas), M::comicStrip);
    EXPECT_EQ(stageModeAfterThumbnailTap(M::videoLoop), M::videoLoop);
    EXPECT_EQ(stageModeAfterThumbnailTap(M::comicStrip), M::comicStrip);

    EXPECT_TRUE(isThumbnailHighlighted(2, 2, M::comicStrip));
    EXPECT_TRUE(isThumbnailHighlighted(2, 2, M::videoLoop));
    // Matching indexes are not enough: in canvas mode no thumbnail is marked.
    EXPECT_FALSE(isThumbnailHighlighted(2, 2, M::interactiveCanvas));
    EXPECT_FALSE(isThumbnailHighlighted(1, 2, M::comicStrip));

    EXPECT_EQ(panelStageHeight(1.0), 250);
    // The limit of 1.5 still belongs to the taller stage.
    EXPECT_EQ(panelStageHeight(1.5), 250);
    EXPECT_EQ(panelStageHeight(1.51), 210);
    EXPECT_DOUBLE_EQ(panelZoom(M::videoLoop), 1.06);
    EXPECT_DOUBLE_EQ(panelZoom(M::comicStrip), 1.0);
    EXPECT_DOUBLE_EQ(panelZoom(M::interactiveCanvas), 1.0);
}

TEST(ColumnRules, RowSpringRisesOvershootsAndSettles) {
    EXPECT_DOUBLE_EQ(rowSpringProgress(0), 0);
    EXPECT_NEAR(rowSpringProgress(0.1), 0.616, 0.001);
    // A spring with damping 0.78 peaks about 2 % past its target, exp(-0.78π / √(1 - 0.78²)) ≈
    // 0.02, which the bound of 1.03 allows for.
    EXPECT_GT(rowSpringProgress(0.3), 1.0);  // damping 0.78 overshoots a little
    EXPECT_LT(rowSpringProgress(0.3), 1.03);
    // A decaying spring only approaches 1, so the end of the run has to give the final value
    // itself, and so does any later time.
    EXPECT_DOUBLE_EQ(rowSpringProgress(kRowSpringSeconds), 1);
    EXPECT_DOUBLE_EQ(rowSpringProgress(5), 1);
}

}  // namespace
}  // namespace zorv::windows
