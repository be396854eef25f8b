#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace zorv {

// One tab of the interactive guide: its chip, its picture and its texts in both
// interface languages. The Spanish and English lists of one tab have equal length.
struct GuideTabSpec {
    int id = 0;
    std::string_view icon;
    std::string_view tabTitleES;
    std::string_view tabTitleEN;
    std::string_view headlineES;
    std::string_view headlineEN;
    std::string_view summaryES;
    std::string_view summaryEN;
    std::string_view mediaAsset;
    std::vector<std::string_view> highlightedButtonsES;
    std::vector<std::string_view> highlightedButtonsEN;
    std::vector<std::string_view> stepsES;
    std::vector<std::string_view> stepsEN;
};

// The guide's six tabs in chip order; entry k has id k. Built once, never changed.
std::span<const GuideTabSpec> guideTabs();

}  // namespace zorv
