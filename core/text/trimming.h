#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The two trimming sets of the core, and the scan they share.
namespace zorv::text {

// The part of `text` left once every leading and every trailing code point for
// which `drop` holds is removed. `drop` is called with a negative value for a
// byte that is not valid UTF-8, so each caller decides whether such bytes go.
std::string_view trimmedWhere(std::string_view text, bool (*drop)(std::int32_t codePoint));

// "Trim": removes leading and trailing Unicode white space and line breaks
// (tab, line feed, vertical tab, form feed, carriage return, U+0085, the space
// separators, U+2028 and U+2029).
std::string trimWhitespaceAndNewlines(std::string_view text);

// "Trim of spaces": removes only leading and trailing Unicode space separators
// (general category Zs) and the tab; line breaks stay.
std::string trimWhitespace(std::string_view text);

}  // namespace zorv::text
