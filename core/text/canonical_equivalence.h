#pragma once

#include <string>
#include <string_view>

// Canonical equivalence of UTF-8 texts: a precomposed "é" equals "e" followed by
// the combining acute accent. Record equality compares every text this way.
namespace zorv::text {

// True when both texts have the same canonical composition (NFC). Identical
// bytes are equal at once; a text that is not valid UTF-8 equals only its own bytes.
bool canonicallyEqual(std::string_view a, std::string_view b);

// The canonical composition (NFC) of `text`; invalid UTF-8 is repaired first
// (each ill-formed sequence becomes U+FFFD).
std::string toNFC(std::string_view text);

}  // namespace zorv::text
