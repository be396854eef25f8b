#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace zorv {

// What the stage shows for the current book; derived again at each selection.
enum class StageDisplayMode { comicStrip, videoLoop, interactiveCanvas };

std::string_view rawValue(StageDisplayMode mode);
std::optional<StageDisplayMode> stageDisplayModeFromRawValue(std::string_view text);
const std::vector<StageDisplayMode>& allStageDisplayModes();

}  // namespace zorv
