#pragma once

#include <cstddef>
#include <string_view>

#include "text/graphemes.h"

namespace zorv::ingest {

// True when `text` has fewer than `limit` characters (grapheme clusters).
// Counting stops at the limit: the importers test long paragraphs and whole
// pages against small limits.
inline bool hasFewerCharactersThan(std::string_view text, std::size_t limit) {
    if (limit == 0) return false;
    // A character is at least one byte.
    if (text.size() < limit) return true;
    return text::graphemeCountUpTo(text, limit) < limit;
}

}  // namespace zorv::ingest
