#pragma once

#include <cstdint>
#include <string>

namespace zorv {

// What the guide's controls can do to the shown tab.
enum class GuideAction { previous, next, start, chip };

// The shown tab after an action, and whether the action ends the presentation.
struct GuideStep {
    int tab = 0;
    bool dismiss = false;
    bool operator==(const GuideStep&) const = default;
};

// How the navigation row looks on a tab.
struct GuideNavigation {
    std::string counter;  // "3 / 6"
    bool previousEnabled = false;
    bool showsStart = false;  // the start button instead of the next one
    bool operator==(const GuideNavigation&) const = default;
};

inline constexpr int kGuideTabCount = 6;

// The tab a presentation opens on: the asked one held within the table.
int clampGuideTab(std::int64_t initialTab);

GuideNavigation guideNavigation(int tab);

// `chipTab` is read only for a chip tap. An action the row does not offer on this tab
// (previous on the first, next on the last) leaves the tab as it is.
GuideStep applyGuideAction(int tab, GuideAction action, int chipTab = 0);

}  // namespace zorv
