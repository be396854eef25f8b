#pragma once

#include <cstddef>
#include <string_view>

#include "text/graphemes.h"

namespace zorv::ingest {

// True when `text` has fewer than `limit` characters (grapheme clusters).
// Walks at most `limit` characters instead of counting the whole text: the
// importers test long paragraphs and whole pages against small limits.
inline bool hasFewerCharactersThan(std::string_view text, std::size_t limit) {
    if (limit == 0) return false;
    // A character is at least one byte.
    if (text.size() < limit) return true;
    bool plainAscii = true;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') {
            plainAscii = false;
            break;
        }
    }
    // Without "\r\n" and without non-ASCII bytes every byte is one character.
    if (plainAscii) return text.size() < limit;
    return text::graphemePrefix(text, limit - 1).size() == text.size();
}

}  // namespace zorv::ingest
