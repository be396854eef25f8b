/*
 * Gives the stage modes their text form and their list of cases, in the shape the model's
 * enumeration helpers expect. The header's array of values feeds the vector, so its order is the
 * order callers see.
 */
#include "stage_display_mode.h"

namespace zorv {

std::string_view rawValue(StageDisplayMode mode) {
    switch (mode) {
        case StageDisplayMode::comicStrip:
            return "comicStrip";
        case StageDisplayMode::videoLoop:
            return "videoLoop";
        case StageDisplayMode::interactiveCanvas:
            return "interactiveCanvas";
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    return "comicStrip";
}

std::string_view id(StageDisplayMode mode) { return rawValue(mode); }

std::optional<StageDisplayMode> stageDisplayModeFromRawValue(std::string_view text) {
    return fromRawValue<StageDisplayMode>(text);
}

const std::vector<StageDisplayMode>& allStageDisplayModes() { return allCases<StageDisplayMode>(); }

template <>
const std::vector<StageDisplayMode>& allCases<StageDisplayMode>() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<StageDisplayMode> all(
        detail::EnumCases<StageDisplayMode>::values.begin(),
        detail::EnumCases<StageDisplayMode>::values.end());
    return all;
}

}  // namespace zorv
