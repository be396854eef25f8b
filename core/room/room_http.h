#pragma once

#include <string>
#include <string_view>

#include "room/spatial_scene_snapshot.h"

namespace zorv {

// Status line, the four fixed headers (type, length, no-store, close), an empty
// line, then the body.
std::string httpResponse(std::string_view status, std::string_view contentType,
                         std::string_view body);

// The path of the request line: its second space-separated piece, "/" when
// there are fewer than two.
std::string requestPath(std::string_view requestText);

// False when a Host header names anything but an IP address literal or
// "localhost" (with an optional port): a page reached through a rebound DNS
// name must not read the room. A request without a Host header passes.
bool roomHostAllowed(std::string_view requestBytes);

// The whole response to one received request (at most one receive's bytes):
// 403 for a foreign Host, the snapshot as JSON for any path beginning with
// "/api/state", the page for everything else, including text that is not UTF-8.
std::string buildRoomResponse(std::string_view requestBytes, const SpatialSceneSnapshot& snapshot);

}  // namespace zorv
