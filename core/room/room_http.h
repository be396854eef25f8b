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

// What the Host headers of a request head say about who may read the room.
enum class RoomHostVerdict {
    allowed,    // no Host header, or each one an IP address literal or "localhost"
    foreign,    // a name: a page reached through a rebound DNS name must not read the room
    malformed,  // a Host value holding NUL or a bare CR, which other parsers split differently
};

// Reads every Host header of the head, up to the blank line that ends it.
RoomHostVerdict roomHostVerdict(std::string_view requestHead);

// True when roomHostVerdict() allows the request.
bool roomHostAllowed(std::string_view requestBytes);

// The whole response to a request head (the bytes up to its blank line): 403
// for a foreign Host, 400 for a malformed one, the snapshot as JSON for any
// path beginning with "/api/state", the page for everything else, including
// text that is not UTF-8.
std::string buildRoomResponse(std::string_view requestBytes, const SpatialSceneSnapshot& snapshot);

// 431 with an empty body, for a header block past the room's limit.
std::string headerTooLargeResponse();

}  // namespace zorv
