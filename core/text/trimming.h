#pragma once

#include <string>
#include <string_view>

// The two trimming sets of the core.
namespace zorv::text {

// "Trim": removes leading and trailing Unicode white space and line breaks
// (tab, line feed, vertical tab, form feed, carriage return, U+0085, the space
// separators, U+2028 and U+2029).
std::string trimWhitespaceAndNewlines(std::string_view text);

// "Trim of spaces": removes only leading and trailing Unicode space separators
// (general category Zs) and the tab; line breaks stay.
std::string trimWhitespace(std::string_view text);

}  // namespace zorv::text
