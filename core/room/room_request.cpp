#include "room/room_request.h"

#include <optional>

namespace zorv::room {
namespace {

// The end of the first empty line (LF LF or LF CR LF), if any.
std::optional<std::size_t> headerBlockEnd(std::string_view bytes) {
    for (std::size_t i = bytes.find('\n'); i != std::string_view::npos;
         i = bytes.find('\n', i + 1)) {
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') return i + 2;
        if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') return i + 3;
    }
    return std::nullopt;
}

// RFC 9110 token characters, the alphabet of a method name.
bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// A method name followed by a space: every browser request starts so, which
// is what the Host check guards against.
bool startsLikeHttpRequest(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && isTokenChar(bytes[i])) ++i;
    return i > 0 && i < bytes.size() && bytes[i] == ' ';
}

}  // namespace

RequestProgress requestProgress(std::string_view received) {
    if (const auto end = headerBlockEnd(received)) {
        return *end <= kHeaderBlockLimit ? RequestProgress::complete : RequestProgress::tooLarge;
    }
    if (received.size() > kHeaderBlockLimit) return RequestProgress::tooLarge;
    return startsLikeHttpRequest(received) ? RequestProgress::needMore
                                           : RequestProgress::mayBeComplete;
}

std::string_view requestHead(std::string_view received) {
    const auto end = headerBlockEnd(received);
    return end ? received.substr(0, *end) : received;
}

}  // namespace zorv::room
