#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Decoding of bytes read from files into the core's UTF-8 text.
namespace zorv::text {

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no cut-off sequence.
bool isValidUtf8(std::string_view bytes);

// Strict UTF-8: the text, or none when the bytes are not well-formed UTF-8. A
// leading byte-order mark is dropped.
std::optional<std::string> decodeUtf8(std::string_view bytes);
std::optional<std::string> decodeUtf8(std::span<const std::uint8_t> bytes);

// ISO Latin-1: every byte is the code point of the same value; never fails.
std::string decodeLatin1(std::string_view bytes);

// UTF-8 when the bytes are well-formed, otherwise ISO Latin-1 (which takes any
// bytes). A leading UTF-8 byte-order mark is dropped either way.
std::string decodeUtf8OrLatin1(std::string_view bytes);
std::string decodeUtf8OrLatin1(std::span<const std::uint8_t> bytes);

// An XML document's text, decoded as its byte-order mark or its declaration
// says: UTF-8, or UTF-16 in either byte order (with a mark, or without one
// when the document starts with "<" as two bytes). Other documents are taken
// as UTF-8, else, when `latin1Fallback`, as ISO Latin-1. None when the bytes
// are not what they claim (a cut UTF-16 unit, a lone surrogate, bad UTF-8, a
// declaration of UTF-16 over single bytes) or the text holds a NUL, which no
// XML document does.
std::optional<std::string> decodeXmlDocument(std::string_view bytes, bool latin1Fallback = false);

}  // namespace zorv::text
