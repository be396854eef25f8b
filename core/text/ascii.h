#pragma once

#include <string>
#include <string_view>

// Byte-wise rules for the ASCII parts of protocols and file formats (header
// names, language codes, markup, escapes): no locale, no Unicode, and every
// byte keeps its offset.
namespace zorv::text {

// 'A' to 'Z' lowered; every other byte as it is.
char asciiLower(char c);
std::string asciiLowercased(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The value of one hexadecimal digit (either case), or -1.
int hexDigitValue(char c);

}  // namespace zorv::text
