/*
 * Folds the query, cuts it into pieces of word characters, and picks the pieces worth searching
 * for in a strict pass; a looser pass runs only when the strict one picks nothing. The chosen
 * terms are pointers into the piece list, so that list must stay unchanged until the expression is
 * built.
 */
#include "library/fts_match_expression.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <vector>

#include "text/case_mapping.h"
#include "text/graphemes.h"

namespace zorv {

namespace {

// Compared with folded pieces, so entries must be in folded form: "qué" in a query arrives here as
// "que".
constexpr std::array<std::string_view, 26> kStopWords = {
    "que",    "como",  "cual", "para", "sobre", "entre", "hasta", "donde", "quien",
    "porque", "the",   "and",  "for",  "with",  "what",  "who",   "how",   "why",
    "from",   "about", "does", "did",  "was",   "are",   "this",  "that",
};

constexpr std::size_t kMaxTerms = 8;
constexpr std::size_t kMaxFallbackTerms = 6;

// Letters, marks and digits (Unicode categories L, M and N) make words.
bool isWordCodePoint(UChar32 c) {
    // U8_NEXT yields a negative value for ill-formed bytes, which therefore split words.
    if (c < 0) return false;
    const std::uint32_t mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

std::vector<std::string> splitIntoPieces(std::string_view folded) {
    std::vector<std::string> pieces;
    std::string current;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(folded.data());
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(folded.size(), INT32_MAX));
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (isWordCodePoint(c)) {
            current.append(folded.substr(static_cast<std::size_t>(start),
                                         static_cast<std::size_t>(offset - start)));
        } else if (!current.empty()) {
            pieces.push_back(std::move(current));
            // A moved-from string has unspecified contents, so it is emptied explicitly before the
            // next piece.
            current.clear();
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

bool isStopWord(std::string_view piece) {
    return std::find(kStopWords.begin(), kStopWords.end(), piece) != kStopWords.end();
}

}  // namespace

std::string ftsMatchExpression(std::string_view query) {
    const std::vector<std::string> pieces = splitIntoPieces(text::foldCaseAndAccents(query));

    std::vector<const std::string*> terms;
    for (const std::string& piece : pieces) {
        if (terms.size() == kMaxTerms) break;
        // For "como es Watson" only "watson" passes, giving "watson*"; for "como es" nothing does,
        // and the second pass gives "como* OR es*".
        if (text::graphemeCount(piece) >= 3 && !isStopWord(piece)) terms.push_back(&piece);
    }
    if (terms.empty()) {
        for (const std::string& piece : pieces) {
            if (terms.size() == kMaxFallbackTerms) break;
            if (text::graphemeCount(piece) >= 2) terms.push_back(&piece);
        }
    }

    std::string expression;
    for (const std::string* term : terms) {
        if (!expression.empty()) expression += " OR ";
        // FTS5 operators are recognised only in capitals, so a folded "not" stays an ordinary
        // term.
        expression += *term;
        expression += '*';
    }
    return expression;
}

}  // namespace zorv
