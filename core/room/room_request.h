#pragma once

#include <cstddef>
#include <string_view>

namespace zorv::room {

// A header block longer than this is refused with 431: no browser sends one,
// and the room must not buffer without bound.
inline constexpr std::size_t kHeaderBlockLimit = std::size_t{16} * 1024;

// How far the bytes received so far go towards a request the room can decide on.
enum class RequestProgress {
    complete,       // the header block has ended: decide on it
    needMore,       // an HTTP request line has begun: wait for the rest of its headers
    mayBeComplete,  // nothing HTTP-like so far: answer once the client goes quiet
    tooLarge,       // past the limit without the end of the header block
};

RequestProgress requestProgress(std::string_view received);

// The request line and header lines up to and including the blank line that
// ends them; all of `received` when there is no such line.
std::string_view requestHead(std::string_view received);

}  // namespace zorv::room
