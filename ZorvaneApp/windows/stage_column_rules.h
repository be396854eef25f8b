#pragma once

#include <cstdint>

#include "stage_display_mode.h"

namespace zorv::windows {

// What the stage shows, by the first case that applies.
enum class StageChoice { canvas, panel, none };

// The simulator only for a scientific book in canvas mode; else the current panel; else
// nothing. A canvas mode on another book falls through to the panel.
StageChoice chooseStage(StageDisplayMode mode, bool scientificBook, bool hasPanel);

// The mode after a thumbnail tap: the canvas gives way to the strip, the others stay.
StageDisplayMode stageModeAfterThumbnailTap(StageDisplayMode mode);

// A thumbnail is highlighted for the selected panel, except while the canvas mode is on.
bool isThumbnailHighlighted(std::int64_t panelIndex, std::int64_t selectedPanelIndex,
                            StageDisplayMode mode);

// The panel stage's height: lower at large text so the dialogue keeps its room.
int panelStageHeight(double uiScale);

// The least height a stage of `height` keeps when it gives way to fit the column: half.
int stageFloor(int height);

// The picture's magnification: the video loop zooms in slightly.
double panelZoom(StageDisplayMode mode);

}  // namespace zorv::windows
