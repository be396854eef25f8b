#pragma once

#include <string>
#include <string_view>

#include "room/spatial_scene_snapshot.h"

namespace zorv {

// The four replacements of the room page, in this order: "&", "<", ">", '"'.
std::string escapeRoomHtml(std::string_view text);

// The whole self-refreshing room page (UTF-8) for one snapshot.
std::string renderRoomPage(const SpatialSceneSnapshot& snapshot);

}  // namespace zorv
