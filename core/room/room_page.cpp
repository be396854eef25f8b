#include "room/room_page.h"

#include "room/room_page_assets.h"

namespace zorv {
namespace {

// The slots of page/room.html and what fills each. The script (page/room.js)
// refreshes the card from the state every 2.5 s, always through textContent,
// and inside a headset session draws the same card as a textured panel so the
// viewer does not land in an empty space.
void fillSlot(std::string& page, std::string_view slot, const SpatialSceneSnapshot& snapshot) {
    if (slot == "style") {
        page += room::roomPageStyle();
    } else if (slot == "script") {
        page += room::roomPageScript();
    } else if (slot == "bookTitle") {
        page += escapeRoomHtml(snapshot.bookTitle);
    } else if (slot == "chapterTitle") {
        page += escapeRoomHtml(snapshot.chapterTitle);
    } else if (slot == "pageIndex") {
        page += std::to_string(snapshot.pageIndex);
    } else if (slot == "totalPages") {
        page += std::to_string(snapshot.totalPages);
    } else if (slot == "speakerName") {
        page += escapeRoomHtml(snapshot.speakerName);
    } else if (slot == "excerpt") {
        page += escapeRoomHtml(snapshot.excerpt);
    } else if (slot == "ambientTitle") {
        page += escapeRoomHtml(snapshot.ambientTitle);
    } else {
        // Not ours: left as written, so a typo in the template shows on the page.
        page += "{{";
        page += slot;
        page += "}}";
    }
}

}  // namespace

std::string escapeRoomHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass equals the four ordered replacements: only the first ("&") could
    // touch what the later ones add, and it runs before them.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string renderRoomPage(const SpatialSceneSnapshot& snapshot) {
    const std::string_view html = room::roomPageHtml();
    std::string page;
    page.reserve(html.size() + room::roomPageStyle().size() + room::roomPageScript().size() + 1024 +
                 snapshot.excerpt.size());
    std::size_t at = 0;
    for (;;) {
        const auto open = html.find("{{", at);
        const auto close = open == std::string_view::npos ? open : html.find("}}", open + 2);
        if (close == std::string_view::npos) break;
        page += html.substr(at, open - at);
        fillSlot(page, html.substr(open + 2, close - open - 2), snapshot);
        at = close + 2;
    }
    page += html.substr(at);
    return page;
}

}  // namespace zorv
