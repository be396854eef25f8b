#include "text/icu_bridge.h"

#include <unicode/normalizer2.h>
#include <unicode/utf16.h>

namespace zorv::text::detail {

icu::UnicodeString toUnicode(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::UnicodeString composed(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return text;
    icu::UnicodeString out = nfc->normalize(text, status);
    return U_FAILURE(status) ? text : out;
}

std::size_t utf8Offset(const icu::UnicodeString& text, int32_t utf16Index) {
    std::size_t bytes = 0;
    const int32_t end = std::min(utf16Index, text.length());
    for (int32_t i = 0; i < end;) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    return bytes;
}

}  // namespace zorv::text::detail
