#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Lengths and cuts of text in user-perceived characters (extended grapheme
// clusters), never in bytes: "é" written as e + combining accent, a flag or a
// family emoji joined by zero-width joiners each count as one character.
namespace zorv::text {

// Number of characters of `text` (UTF-8).
std::size_t graphemeCount(std::string_view text);

// The same, but counting stops at `cap`: min(graphemeCount(text), cap) at the
// cost of walking only as far as the cap, for tests against a short limit.
std::size_t graphemeCountUpTo(std::string_view text, std::size_t cap);

// The first `count` characters of `text` (all of it when it is shorter). No
// ellipsis or other mark is added.
std::string graphemePrefix(std::string_view text, std::size_t count);

// The last `count` characters of `text` (all of it when it is shorter).
std::string graphemeSuffix(std::string_view text, std::size_t count);

// True when the byte offset lies on a character boundary of `text` (0 and the
// length always do).
bool isGraphemeBoundary(std::string_view text, std::size_t byteOffset);

}  // namespace zorv::text
