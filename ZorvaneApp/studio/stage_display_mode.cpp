#include "stage_display_mode.h"

namespace zorv {

std::string_view rawValue(StageDisplayMode mode) {
    switch (mode) {
        case StageDisplayMode::comicStrip: return "comicStrip";
        case StageDisplayMode::videoLoop: return "videoLoop";
        case StageDisplayMode::interactiveCanvas: return "interactiveCanvas";
    }
    return "comicStrip";
}

std::optional<StageDisplayMode> stageDisplayModeFromRawValue(std::string_view text) {
    for (StageDisplayMode mode : allStageDisplayModes()) {
        if (rawValue(mode) == text) return mode;
    }
    return std::nullopt;
}

const std::vector<StageDisplayMode>& allStageDisplayModes() {
    static const std::vector<StageDisplayMode> all{
        StageDisplayMode::comicStrip, StageDisplayMode::videoLoop,
        StageDisplayMode::interactiveCanvas};
    return all;
}

}  // namespace zorv
