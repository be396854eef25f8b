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
    // Counting is cheap for Latin text and bounded for a short one; a long
    // text is walked only up to the limit.
    if (text.size() <= 4096) return text::graphemeCount(text) < limit;
    return text::graphemePrefix(text, limit - 1).size() == text.size();
}

}  // namespace zorv::ingest
