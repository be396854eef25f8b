#include "text/case_mapping.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <algorithm>

#include "text/graphemes.h"
#include "text/icu_bridge.h"

namespace zorv::text {

std::string lowercased(std::string_view text) {
    icu::UnicodeString u = detail::toUnicode(text);
    u.toLower(icu::Locale::getRoot());
    return detail::toUtf8(u);
}

KeywordText::KeywordText(std::string_view text) {
    // Composing before and after lower-casing keeps the comparison canonical:
    // lower-casing can leave a decomposable sequence behind.
    icu::UnicodeString u = detail::composed(detail::toUnicode(text));
    u.toLower(icu::Locale::getRoot());
    m_lowered = detail::toUtf8(detail::composed(u));
}

bool KeywordText::contains(std::string_view keyword) const {
    // ASCII is its own composed form; most keywords need no conversion.
    const bool ascii =
        std::all_of(keyword.begin(), keyword.end(), [](char c) { return (c & 0x80) == 0; });
    const std::string needle =
        ascii ? std::string(keyword) : detail::toUtf8(detail::composed(detail::toUnicode(keyword)));
    if (needle.empty()) return true;
    // A byte match inside a character (an "e" that carries a combining accent)
    // is no match: look further.
    for (std::size_t at = m_lowered.find(needle); at != std::string::npos;
         at = m_lowered.find(needle, at + 1)) {
        if (isGraphemeBoundary(m_lowered, at) &&
            isGraphemeBoundary(m_lowered, at + needle.size())) {
            return true;
        }
    }
    return false;
}

bool containsKeyword(std::string_view text, std::string_view keyword) {
    return KeywordText(text).contains(keyword);
}

std::string foldCaseAndAccents(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return lowercased(text);
    icu::UnicodeString decomposed = nfd->normalize(detail::toUnicode(text), status);
    if (U_FAILURE(status)) return lowercased(text);
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
    }
    bare.foldCase();
    return detail::toUtf8(detail::composed(bare));
}

}  // namespace zorv::text
