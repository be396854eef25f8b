/*
 * Turns the raw bytes of a request into the complete text of a response. The Host headers are
 * judged first, and a foreign or malformed one ends in an empty 403 or 400 before the path is
 * looked at. Otherwise the path chooses between the scene state as JSON and the HTML page, both
 * made from the same snapshot. No state is kept between calls.
 */
#include "room/room_http.h"

#include <arpa/inet.h>

#include <vector>

#include "room/room_page.h"
#include "text/ascii.h"
#include "text/utf8_decoding.h"

namespace zorv {
namespace {

constexpr std::string_view kJsonType = "application/json; charset=utf-8";
constexpr std::string_view kHtmlType = "text/html; charset=utf-8";
constexpr std::string_view kPlainType = "text/plain; charset=utf-8";
constexpr std::string_view kOk = "200 OK";
constexpr std::string_view kBadRequest = "400 Bad Request";
constexpr std::string_view kForbidden = "403 Forbidden";
constexpr std::string_view kTooLarge = "431 Request Header Fields Too Large";

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

bool isPortText(std::string_view text) {
    // Only the form is judged, one to five digits; an empty port, as in "localhost:", is refused.
    if (text.empty() || text.size() > 5) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Accepts a numeric address or localhost, each with an optional port. A domain name is refused
// even if it resolves to this machine, since nothing is looked up.
bool hostValueAllowed(std::string_view value) {
    if (value.empty()) return false;
    std::string_view host = value;
    // For "[::1]:8080" the bracket closes at 4, rest is ":8080" and the literal is "::1".
    if (value.front() == '[') {
        const auto close = value.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view rest = value.substr(close + 1);
        if (!rest.empty() && !(rest.front() == ':' && isPortText(rest.substr(1)))) return false;
        const std::string literal(value.substr(1, close - 1));
        in6_addr address{};
        return ::inet_pton(AF_INET6, literal.c_str(), &address) == 1;
    }
    // An IPv6 address without brackets fails here: "::1" splits at its first colon and leaves
    // ":1", which is no port.
    const auto colon = value.find(':');
    if (colon != std::string_view::npos) {
        if (!isPortText(value.substr(colon + 1))) return false;
        host = value.substr(0, colon);
    }
    if (text::equalsIgnoringAsciiCase(host, "localhost")) return true;
    const std::string literal(host);
    in_addr address{};
    return ::inet_pton(AF_INET, literal.c_str(), &address) == 1;
}

}  // namespace

std::string httpResponse(std::string_view status, std::string_view contentType,
                         std::string_view body) {
    std::string response;
    response.reserve(128 + body.size());
    response += "HTTP/1.1 ";
    response += status;
    response += "\r\nContent-Type: ";
    response += contentType;
    response += "\r\nContent-Length: ";
    // Content-Length counts bytes, which is what size() gives for UTF-8 text.
    response += std::to_string(body.size());
    response += "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    response += body;
    return response;
}

std::string requestPath(std::string_view requestText) {
    const auto lineEnd = requestText.find("\r\n");
    const std::string_view line = requestText.substr(0, lineEnd);
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Runs of spaces yield no empty pieces, so "GET  /api/state HTTP/1.1" still gives the path
    // second. At the end of the line start becomes size + 1, which ends the loop.
    while (start <= line.size() && pieces.size() < 2) {
        auto space = line.find(' ', start);
        if (space == std::string_view::npos) space = line.size();
        if (space > start) pieces.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    // An empty or one-word request line counts as a request for the root.
    return pieces.size() < 2 ? std::string("/") : std::string(pieces[1]);
}

RoomHostVerdict roomHostVerdict(std::string_view requestBytes) {
    // Read on the raw bytes, before any UTF-8 decoding, so that a request made
    // undecodable on purpose cannot slip past the check.
    RoomHostVerdict verdict = RoomHostVerdict::allowed;
    // Starting after the first line feed skips the request line. Without any Host header the
    // verdict stays allowed.
    std::size_t lineStart = requestBytes.find('\n');
    while (lineStart != std::string_view::npos) {
        ++lineStart;
        const auto lineEnd = requestBytes.find('\n', lineStart);
        std::string_view line = requestBytes.substr(lineStart, lineEnd == std::string_view::npos
                                                                   ? std::string_view::npos
                                                                   : lineEnd - lineStart);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) break;  // end of the headers
        const auto colon = line.find(':');
        if (colon != std::string_view::npos &&
            text::equalsIgnoringAsciiCase(trimBlanks(line.substr(0, colon)), "host")) {
            const std::string_view value = line.substr(colon + 1);
            if (value.find_first_of(std::string_view("\0\r", 2)) != std::string_view::npos) {
                return RoomHostVerdict::malformed;
            }
            // The scan goes on after a foreign value, so a later malformed one still takes
            // precedence, and a later good one does not restore allowed.
            if (!hostValueAllowed(trimBlanks(value))) verdict = RoomHostVerdict::foreign;
        }
        lineStart = lineEnd;
    }
    return verdict;
}

bool roomHostAllowed(std::string_view requestBytes) {
    return roomHostVerdict(requestBytes) == RoomHostVerdict::allowed;
}

std::string buildRoomResponse(std::string_view requestBytes, const SpatialSceneSnapshot& snapshot) {
    switch (roomHostVerdict(requestBytes)) {
        case RoomHostVerdict::foreign:
            return httpResponse(kForbidden, kPlainType, "");
        case RoomHostVerdict::malformed:
            return httpResponse(kBadRequest, kPlainType, "");
        case RoomHostVerdict::allowed:
            break;
    }
    // Undecodable bytes become an empty text, whose path is "/", so such a request gets the HTML
    // page.
    const std::string_view text =
        text::isValidUtf8(requestBytes) ? requestBytes : std::string_view();
    // A prefix match, so a query such as "/api/state?t=1" still reaches the JSON; the request
    // method plays no part.
    if (requestPath(text).starts_with("/api/state")) {
        std::string body;
        try {
            body = encodeSpatialSceneSnapshot(snapshot);
        } catch (const std::exception&) {
            // If encoding fails the client still receives parseable JSON, with status 200.
            body = "{}";
        }
        return httpResponse(kOk, kJsonType, body);
    }
    return httpResponse(kOk, kHtmlType, renderRoomPage(snapshot));
}

// Needs no request bytes: it answers a header block that outgrew the limit, before any Host
// verdict.
std::string headerTooLargeResponse() { return httpResponse(kTooLarge, kPlainType, ""); }

}  // namespace zorv
