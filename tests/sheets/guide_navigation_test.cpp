/*
 * Checks the guide's paging rules as pure functions over six tabs, numbered 0 to 5. A requested
 * tab is clamped first, then turned into its navigation row, and an action maps a tab to the next
 * step.
 */
#include "guide_navigation.h"

#include <gtest/gtest.h>

namespace zorv {
namespace {

TEST(GuideNavigation, InitialTabIsHeldWithinTheTable) {
    struct Case {
        std::int64_t initial;
        int tab;
        GuideNavigation row;
    };
    // The label counts from one, so tab 2 reads 3 / 6. Out-of-range requests land on the nearest
    // end: -3 gives tab 0 and 9 gives tab 5.
    const Case cases[] = {
        {-3, 0, {"1 / 6", false, false}}, {0, 0, {"1 / 6", false, false}},
        {2, 2, {"3 / 6", true, false}},   {4, 4, {"5 / 6", true, false}},
        {5, 5, {"6 / 6", true, true}},    {9, 5, {"6 / 6", true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        EXPECT_EQ(clampGuideTab(c.initial), c.tab);
        EXPECT_EQ(guideNavigation(clampGuideTab(c.initial)), c.row);
    }
}

TEST(GuideNavigation, EachActionMovesOnlyWithinTheTable) {
    struct Case {
        int tab;
        GuideAction action;
        int chip;
        GuideStep after;
    };
    // The chip number matters for the chip action; other rows pass 0. The flag in the result is
    // true for start alone.
    const Case cases[] = {
        {0, GuideAction::previous, 0, {0, false}},  // disabled there, and harmless
        {1, GuideAction::previous, 0, {0, false}}, {5, GuideAction::previous, 0, {4, false}},
        {0, GuideAction::next, 0, {1, false}},     {4, GuideAction::next, 0, {5, false}},
        {5, GuideAction::next, 0, {5, false}},  // not offered on the last tab
        {5, GuideAction::start, 0, {5, true}},     {2, GuideAction::chip, 2, {2, false}},
        {2, GuideAction::chip, 5, {5, false}},     {3, GuideAction::chip, 0, {0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tab << " " << static_cast<int>(c.action));
        EXPECT_EQ(applyGuideAction(c.tab, c.action, c.chip), c.after);
    }
}

}  // namespace
}  // namespace zorv
