#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "model/enum_support.h"

namespace zorv {

// What the stage shows for the current book; derived again at each selection.
enum class StageDisplayMode { comicStrip, videoLoop, interactiveCanvas };

std::string_view rawValue(StageDisplayMode mode);
// The identity the mode picker lists its entries by: the raw value.
std::string_view id(StageDisplayMode mode);
std::optional<StageDisplayMode> stageDisplayModeFromRawValue(std::string_view text);
const std::vector<StageDisplayMode>& allStageDisplayModes();

// The same shape as the model's enumerations: fromRawValue<StageDisplayMode>,
// allCases<StageDisplayMode>() and a hash of the raw value.
namespace detail {
template <>
struct EnumCases<StageDisplayMode> {
    static constexpr std::array values{StageDisplayMode::comicStrip, StageDisplayMode::videoLoop,
                                       StageDisplayMode::interactiveCanvas};
};
}  // namespace detail

template <>
const std::vector<StageDisplayMode>& allCases<StageDisplayMode>();

}  // namespace zorv

template <>
struct std::hash<zorv::StageDisplayMode> {
    std::size_t operator()(zorv::StageDisplayMode mode) const noexcept {
        return std::hash<std::string_view>{}(zorv::rawValue(mode));
    }
};
