/*
 * Pure rules that turn display mode, book and text scale into stage choices and sizes, sharing no
 * state.
 */
#include "stage_column_rules.h"

namespace zorv::windows {

StageChoice chooseStage(StageDisplayMode mode, bool scientificBook, bool hasPanel) {
    // Tested before hasPanel, so a scientific book without a panel still gets its canvas.
    if (mode == StageDisplayMode::interactiveCanvas && scientificBook) return StageChoice::canvas;
    if (hasPanel) return StageChoice::panel;
    return StageChoice::none;
}

StageDisplayMode stageModeAfterThumbnailTap(StageDisplayMode mode) {
    return mode == StageDisplayMode::interactiveCanvas ? StageDisplayMode::comicStrip : mode;
}

bool isThumbnailHighlighted(std::int64_t panelIndex, std::int64_t selectedPanelIndex,
                            StageDisplayMode mode) {
    // Looks at the mode, not the chosen stage: canvas mode on a non-scientific book highlights
    // nothing, though the panel shows.
    return panelIndex == selectedPanelIndex && mode != StageDisplayMode::interactiveCanvas;
}

// A scale of exactly 1.5 still gives 250.
int panelStageHeight(double uiScale) { return uiScale > 1.5 ? 210 : 250; }

// Integer division drops the half: 251 gives 125.
int stageFloor(int height) { return height / 2; }

double panelZoom(StageDisplayMode mode) { return mode == StageDisplayMode::videoLoop ? 1.06 : 1.0; }

}  // namespace zorv::windows
