/*
 * Trims text by whole code points from both ends. Each public trim passes trimmedWhere its own
 * test of what to drop, then copies the returned view into a string.
 */
#include "text/trimming.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace zorv::text {
namespace {

bool isWhitespaceOrNewline(UChar32 c) {
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) || u_charType(c) == U_LINE_SEPARATOR ||
           u_charType(c) == U_PARAGRAPH_SEPARATOR;
}

bool isSpaceOrTab(UChar32 c) { return c == 0x09 || u_charType(c) == U_SPACE_SEPARATOR; }

}  // namespace

// The result is a view into the bytes of `text`, so it is valid only as long as they are.
std::string_view trimmedWhere(std::string_view text, bool (*drop)(std::int32_t codePoint)) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        // Decoding moves a copy of the index, so the first code point that is kept stays inside
        // the result.
        int32_t next = start;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        if (!drop(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        // Bounded by `start`: when everything was dropped, the result is empty.
        U8_PREV(s, start, previous, c);
        if (!drop(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// Invalid bytes stop both trims: they are content, not space.
std::string trimWhitespaceAndNewlines(std::string_view text) {
    return std::string(
        trimmedWhere(text, [](std::int32_t c) { return c >= 0 && isWhitespaceOrNewline(c); }));
}

std::string trimWhitespace(std::string_view text) {
    return std::string(
        trimmedWhere(text, [](std::int32_t c) { return c >= 0 && isSpaceOrTab(c); }));
}

}  // namespace zorv::text
