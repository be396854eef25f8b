/*
 * Works out the guide's navigation as plain values: each function first brings the tab into range,
 * then derives the row's look or the next step from it. Nothing is stored, so the caller must keep
 * the tab returned in GuideStep.
 */
#include "guide_navigation.h"

#include <algorithm>

namespace zorv {

namespace {

constexpr int kLastTab = kGuideTabCount - 1;
constexpr const char* kCounterSeparator = " / ";

}  // namespace

int clampGuideTab(std::int64_t initialTab) {
    // Clamps in 64 bits before narrowing. 4294967296 gives 5 this way, whereas narrowing first
    // would turn it into 0. Negative values give 0.
    return static_cast<int>(std::clamp<std::int64_t>(initialTab, 0, kLastTab));
}

GuideNavigation guideNavigation(int tab) {
    const int shown = clampGuideTab(tab);
    return GuideNavigation{
        .counter = std::to_string(shown + 1) + kCounterSeparator + std::to_string(kGuideTabCount),
        .previousEnabled = shown >= 1,
        .showsStart = shown > kLastTab - 1,
    };
}

GuideStep applyGuideAction(int tab, GuideAction action, int chipTab) {
    const int shown = clampGuideTab(tab);
    switch (action) {
        case GuideAction::previous:
            return {shown >= 1 ? shown - 1 : shown, false};
        case GuideAction::next:
            return {shown < kLastTab ? shown + 1 : shown, false};
        case GuideAction::start:
            return {shown, true};
        // The chip's target is clamped as well, so a chip value of 9 lands on tab 5.
        case GuideAction::chip:
            return {clampGuideTab(chipTab), false};
    }
    // Reached only if the action holds a value outside the enumeration; the tab then stays put and
    // the guide stays open.
    return {shown, false};
}

}  // namespace zorv
