#pragma once

#include <string>
#include <string_view>

// Lower-casing, keyword tests and folding for search.
namespace zorv::text {

// Full Unicode lower-casing of the whole text with the root locale's rules, the
// same on every machine whatever its language ("ÁRBOL" -> "árbol", final sigma
// handled, "İ" -> "i̇").
std::string lowercased(std::string_view text);

// A text prepared once for many keyword tests: composed (NFC) and lower-cased.
class KeywordText {
public:
    explicit KeywordText(std::string_view text);

    // True when `keyword` occurs in the lower-cased text as a run of whole
    // characters. Keywords are written in lower case and compared as written
    // (accents count: "estación" does not match "estacion"); a keyword in a
    // decomposed form matches its composed equivalent.
    bool contains(std::string_view keyword) const;

    // The first keyword of `keywords` that the text contains, or nullptr.
    template <class Range>
    const char* firstContained(const Range& keywords) const {
        for (const char* keyword : keywords) {
            if (contains(keyword)) return keyword;
        }
        return nullptr;
    }

    const std::string& lowered() const { return m_lowered; }

private:
    std::string m_lowered;
};

// One keyword test: `keyword` in the lower-cased `text` (see KeywordText).
bool containsKeyword(std::string_view text, std::string_view keyword);

// Case- and accent-insensitive form for search: "Cómo" -> "como", "ÑANDÚ" ->
// "nandu". Canonical decomposition, combining marks removed, full case folding,
// then composition again.
std::string foldCaseAndAccents(std::string_view text);

}  // namespace zorv::text
