// Any bytes as a reader's or an assistant's query: the match expression keeps
// only prefix terms joined by " OR " (never a quote, column filter or upper-case
// operator), the search never fails or leaves its book and page bound, and a
// protagonist answer never cites a page beyond the bookmark.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialogue/zorv_dialogue_engine.h"
#include "library/bundled_classics_catalog.h"
#include "library/fts_match_expression.h"
#include "library/zorvane_index.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// Terms are runs of bytes other than ASCII punctuation, blanks and upper case,
// each ending in "*"; " OR " joins them.
bool isSafeExpression(std::string_view expression) {
    std::size_t start = 0;
    while (start < expression.size()) {
        std::size_t end = expression.find(" OR ", start);
        if (end == std::string_view::npos) end = expression.size();
        const std::string_view term = expression.substr(start, end - start);
        if (term.size() < 2 || term.back() != '*') return false;
        for (char c : term.substr(0, term.size() - 1)) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80 && !((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')))
                return false;
        }
        start = end == expression.size() ? end : end + 4;
    }
    return true;
}

zorv::ZorvaneIndex& seededIndex() {
    static zorv::ZorvaneIndex index(std::nullopt);
    static const bool seeded = (index.seedBundledClassicsIfNeeded(), true);
    (void)seeded;
    return index;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv;
    const std::string query(reinterpret_cast<const char*>(data), size);
    require(isSafeExpression(ftsMatchExpression(query)));

    ZorvaneIndex& index = seededIndex();
    const std::string bookId(BundledClassicsCatalog::sherlockBookId);
    for (const SceneBeat& beat : index.searchBeats(query, bookId, 2, 25)) {
        require(beat.bookId == bookId && beat.pageIndex <= 2);
    }
    require(index.searchBeats(query, std::nullopt, std::nullopt, 100).size() <= 25);
    (void)index.hasMatchesStrictlyAfter(query, bookId, 2);

    const auto book = index.loadBook(bookId);
    require(book.has_value());
    ZorvDialogueEngine engine(index);
    const DialogueMessage answer =
        engine.answer(query, *book, DialogueMode::protagonistSpoilerSafe,
                      size % 2 ? AppLanguage::english : AppLanguage::spanish);
    for (const CitationReference& citation : answer.citations) require(citation.pageIndex <= 2);
    return 0;
}
