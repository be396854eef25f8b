#pragma once

#include <unicode/unistr.h>

#include <string>
#include <string_view>

// Conversions between the core's UTF-8 strings and ICU's UTF-16 strings, for the
// text module's own sources. Invalid UTF-8 becomes U+FFFD on the way in.
namespace zorv::text::detail {

icu::UnicodeString toUnicode(std::string_view utf8);
std::string toUtf8(const icu::UnicodeString& text);

// Canonical composition (NFC); input that ICU cannot normalise is returned as is.
icu::UnicodeString composed(const icu::UnicodeString& text);

}  // namespace zorv::text::detail
