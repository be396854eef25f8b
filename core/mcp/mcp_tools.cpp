/*
 * Answers tool calls by reading arguments, working out a page bound, querying the index and
 * shaping the rows into a JSON reply. Search, scene and character tools limit beats by page, each
 * with its own rule for how an explicit max_page and the reader's bookmark combine; the synthesis
 * tool hands its question to the dialogue engine. A reply is built from several index calls that
 * lock separately, so it is not one snapshot: a book can change or vanish between two of them.
 * Since the lock is not re-entrant, no tool may run on a thread that holds a LockedConnection.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

#include "dialogue/zorv_dialogue_engine.h"
#include "library/zorvane_index.h"
#include "mcp/mcp_arguments.h"
#include "mcp/zorvane_mcp_service.h"
#include "model/enums.h"
#include "text/graphemes.h"
#include "text/trimming.h"

// The four read-only tools. Each reads the library through the index's public
// operations only, which take the index's lock themselves.
namespace zorv {
namespace {

using Json = nlohmann::json;

// The JSON-RPC code for invalid parameters, sent here when the requested book cannot be loaded.
constexpr int kInvalidParams = -32602;
constexpr const char* kBookNotFoundPrefix = "Book not found: ";
constexpr const char* kDefaultSynthesisQuestion =
    "Compara las ideas principales en toda la biblioteca";

constexpr std::int64_t kDefaultSearchLimit = 8;
constexpr std::size_t kSearchExcerptLength = 260;
constexpr std::size_t kSceneTextLength = 280;
constexpr std::size_t kMemoryTextLength = 240;
constexpr std::size_t kMaxSceneBeats = 12;

// Page numbers are stored and bound as 32-bit values; a larger request means
// "no practical limit" and is held at the largest page the library can hold.
std::int64_t clampToPageRange(std::int64_t page) {
    // Only the 32-bit range is enforced: 5000000000 becomes 2147483647, but 0 and negative pages
    // pass through. Raising a page to 1 is left to the callers.
    return std::clamp<std::int64_t>(page, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
}

// A missing cue becomes the word "none" rather than null, so the field is a string in every row.
std::string foleyText(const std::optional<FoleyCue>& cue) {
    return cue ? std::string(rawValue(*cue)) : std::string("none");
}

Json bookSummary(const BookRecord& book) {
    return Json{{"book_id", book.id},
                {"title_es", book.titleES},
                {"title_en", book.titleEN},
                {"author", book.author},
                {"total_pages", book.totalPages},
                {"current_bookmark_page", book.currentBookmarkPage},
                {"protagonist", book.protagonistName},
                {"anchor_asset", book.anchorProfile.anchorAssetName}};
}

// Books by id, as a listing would map them: only decodable records stored
// under their own id.
using BooksById = std::map<std::string, BookRecord, std::less<>>;

// Adds the book `id` to `books` unless it is there or not in the library. A
// search needs at most its results' books and the bounding one, so it loads
// those few by key instead of decoding the whole library.
void addBook(ZorvaneIndex& index, const std::string& id, BooksById& books) {
    if (books.contains(id)) return;
    std::optional<BookRecord> book = index.loadBook(id);
    // The key is the id that was asked for, and the record must carry the same one, so a later
    // lookup by a beat's bookId cannot return a differently named book.
    if (book && book->id == id) books.emplace(id, std::move(*book));
}

Json searchResultRow(const SceneBeat& beat, const BooksById& books) {
    const auto found = books.find(beat.bookId);
    return Json{{"book_id", beat.bookId},
                {"book_title", found != books.end() ? found->second.titleES : beat.bookId},
                {"page_index", beat.pageIndex},
                {"speaker", beat.speakerName},
                {"emotion", beat.emotionES},
                {"foley_cue", foleyText(beat.foleyCue)},
                {"excerpt", text::graphemePrefix(beat.textES, kSearchExcerptLength)}};
}

Json sceneBeatRow(const SceneBeat& beat) {
    return Json{{"page", beat.pageIndex},
                {"speaker", beat.speakerName},
                {"emotion", beat.emotionES},
                {"foley", foleyText(beat.foleyCue)},
                {"ambient", std::string(rawValue(beat.ambientScene))},
                {"text", text::graphemePrefix(beat.textES, kSceneTextLength)}};
}

}  // namespace

// Without a query this lists the books and ignores every other argument. With one, it first
// settles the page bound, then searches, then loads the books that the hits belong to for their
// titles.
std::optional<std::string> ZorvaneMCPService::toolSearchLibrary(const Json& id,
                                                                const Json& arguments) {
    // Trimming comes before the emptiness test, so a query of blanks alone also gives the book
    // list.
    const std::string query =
        text::trimWhitespaceAndNewlines(mcp::textArgument(arguments, "query").value_or(""));
    std::optional<std::string> bookId;
    if (const auto given = mcp::textArgument(arguments, "book_id"))
        bookId = text::trimWhitespaceAndNewlines(*given);
    const auto maxPage = mcp::integerArgument(arguments, "max_page");
    // A limit of 0 or less becomes 1 and one above maxSearchLimit becomes maxSearchLimit; a limit
    // of the wrong JSON type counts as absent and takes the default.
    const std::int64_t limit = std::clamp<std::int64_t>(
        mcp::integerArgument(arguments, "limit").value_or(kDefaultSearchLimit), 1, maxSearchLimit);

    if (query.empty()) {
        Json summaries = Json::array();
        for (const auto& book : m_index.listBooks()) summaries.push_back(bookSummary(book));
        return toolResultReply(id, Json{{"mode", "read_only"}, {"books", std::move(summaries)}});
    }

    BooksById booksById;
    std::optional<std::int64_t> bound;
    // An explicit max_page wins and the bookmark is then not consulted, whatever respect_bookmark
    // says. A max_page of 0 becomes 1. With neither max_page nor book_id the search runs
    // unbounded.
    if (maxPage) {
        bound = clampToPageRange(std::max<std::int64_t>(*maxPage, 1));
    } else if (bookId) {
        addBook(m_index, *bookId, booksById);
        const auto found = booksById.find(*bookId);
        // Comparing an empty optional with false gives "not equal", so an absent or non-boolean
        // respect_bookmark keeps the bookmark bound; only an explicit false lifts it. An unknown
        // book sets no bound, and the search still runs with the given id.
        if (found != booksById.end() &&
            mcp::booleanArgument(arguments, "respect_bookmark") != false) {
            bound = found->second.currentBookmarkPage;
        }
    }

    const std::vector<SceneBeat> beats = m_index.searchBeats(query, bookId, bound, limit);
    // The bounding book may already be in the map, in which case its hits cause no second load.
    for (const auto& beat : beats) addBook(m_index, beat.bookId, booksById);
    Json results = Json::array();
    for (const auto& beat : beats) results.push_back(searchResultRow(beat, booksById));
    // `query` is echoed in its trimmed form, and a null spoiler_bound_page tells the client that
    // no page limit was applied.
    return toolResultReply(id, Json{{"mode", "read_only"},
                                    {"query", query},
                                    {"spoiler_bound_page", bound ? Json(*bound) : Json(nullptr)},
                                    {"count", beats.size()},
                                    {"results", std::move(results)}});
}

namespace {

// The book a one-book tool asked for: "book_id" as given (not trimmed), else the
// first book added.
struct RequestedBook {
    // Kept even when `book` stays empty, because the error reply names the id that was looked up.
    std::string id;
    std::optional<BookRecord> book;
};

// A book_id that is not a string counts as absent and selects the first book instead of failing.
// Listing and loading are two index calls, so `book` can be empty even for an id just taken from
// the list; callers must test it before use.
RequestedBook loadRequestedBook(ZorvaneIndex& index, const Json& arguments) {
    RequestedBook requested;
    if (const auto given = mcp::textArgument(arguments, "book_id")) {
        requested.id = *given;
    } else {
        const auto books = index.listBooks();
        if (!books.empty()) requested.id = books.front().id;
    }
    requested.book = index.loadBook(requested.id);
    return requested;
}

std::vector<SceneBeat> beatsUpTo(ZorvaneIndex& index, const std::string& bookId,
                                 std::int64_t page) {
    return index.beats(bookId, clampToPageRange(page));
}

}  // namespace

std::optional<std::string> ZorvaneMCPService::toolChapterScene(const Json& id,
                                                               const Json& arguments) {
    const RequestedBook requested = loadRequestedBook(m_index, arguments);
    if (!requested.book) return errorReply(id, kInvalidParams, kBookNotFoundPrefix + requested.id);
    const BookRecord& book = *requested.book;

    std::int64_t bound =
        mcp::integerArgument(arguments, "max_page").value_or(book.currentBookmarkPage);
    // The cap at totalPages is applied last. In a book of 120 pages, a request for 500 gives 120
    // and one for 0 gives 1. Unlike in the character tool, an explicit max_page may go past the
    // bookmark.
    bound = std::min(std::max<std::int64_t>(bound, 1), book.totalPages);
    const std::vector<SceneBeat> beats = beatsUpTo(m_index, book.id, bound);

    const auto& anchor = book.anchorProfile;
    Json panels = Json::array();
    for (const auto& panel : book.panels) {
        // `pages` is a text range: a panel from page 5 to page 9 gives "5-9".
        panels.push_back(
            Json{{"index", panel.index},
                 {"title", panel.titleES},
                 {"asset", panel.assetName},
                 {"pages", std::to_string(panel.pageStart) + "-" + std::to_string(panel.pageEnd)}});
    }
    Json rows = Json::array();
    // Beats arrive in page order, so the earliest ones are kept: of 30 beats, indexes 0 to 11 are
    // sent. max_page_included still reports the bound, not the page of the last row.
    for (std::size_t i = 0; i < beats.size() && i < kMaxSceneBeats; ++i)
        rows.push_back(sceneBeatRow(beats[i]));

    return toolResultReply(id, Json{{"mode", "read_only"},
                                    {"book_id", book.id},
                                    {"title_es", book.titleES},
                                    {"title_en", book.titleEN},
                                    {"author", book.author},
                                    {"max_page_included", bound},
                                    {"anchor_photo_profile",
                                     {{"anchor_asset", anchor.anchorAssetName},
                                      {"era_setting", anchor.eraAndSettingES},
                                      {"protagonist_appearance", anchor.protagonistAppearanceES},
                                      {"palette", anchor.paletteDirective},
                                      {"camera_lighting", anchor.cameraAndLighting}}},
                                    {"panels", std::move(panels)},
                                    {"beats", std::move(rows)}});
}

std::optional<std::string> ZorvaneMCPService::toolCharacterBible(const Json& id,
                                                                 const Json& arguments) {
    const RequestedBook requested = loadRequestedBook(m_index, arguments);
    if (!requested.book) return errorReply(id, kInvalidParams, kBookNotFoundPrefix + requested.id);
    const BookRecord& book = *requested.book;

    const std::int64_t requestedPage =
        mcp::integerArgument(arguments, "max_page").value_or(book.currentBookmarkPage);
    // max_page can only lower the bound here, never raise it above the bookmark, except that the
    // result is at least 1. With the bookmark at 40, a request for 90 gives 40 and one for 10
    // gives 10.
    const std::int64_t lockPage =
        std::max<std::int64_t>(std::min(book.currentBookmarkPage, requestedPage), 1);
    const std::vector<SceneBeat> beats = beatsUpTo(m_index, book.id, lockPage);

    // Beats are in page order, so the last one is the latest scene within the lock page; the title
    // serves when there is none. This is a reference into `beats` or `book`, so both must stay
    // unchanged until the brief is rendered.
    const std::string& scene = beats.empty() ? book.titleES : beats.back().textES;
    const std::string brief = book.anchorProfile.renderPromptBrief(scene, AppLanguage::spanish);

    Json cast = Json::array();
    for (const auto& member : book.cast) {
        // Any role other than character is reported as "narrator".
        cast.push_back(
            Json{{"name", member.name},
                 {"role", member.role == SpeakerRole::character ? "character" : "narrator"},
                 {"timbre", member.timbreHintES},
                 {"traits", member.traitsES}});
    }
    Json memories = Json::array();
    // Every beat up to the lock page is sent, with no cap on their number; only each text is
    // shortened.
    for (const auto& beat : beats) {
        memories.push_back(Json{{"page", beat.pageIndex},
                                {"speaker", beat.speakerName},
                                {"text", text::graphemePrefix(beat.textES, kMemoryTextLength)}});
    }
    return toolResultReply(id, Json{{"mode", "read_only_spoiler_safe"},
                                    {"book_id", book.id},
                                    {"title", book.titleES},
                                    {"spoiler_lock_page", lockPage},
                                    {"protagonist", book.protagonistName},
                                    {"anchor_photo_lock", brief},
                                    {"cast", std::move(cast)},
                                    {"known_memories_up_to_page", std::move(memories)}});
}

std::optional<std::string> ZorvaneMCPService::toolCrossBookSynthesis(const Json& id,
                                                                     const Json& arguments) {
    const std::string topic =
        text::trimWhitespaceAndNewlines(mcp::textArgument(arguments, "topic").value_or(""));
    const std::vector<BookRecord> books = m_index.listBooks();
    if (books.empty()) {
        // The reply for an empty library has its own shape: `books` is the number 0, and there are
        // no topic or citations fields. Returning here also keeps books.front() below from being
        // called on an empty vector.
        return toolResultReply(id, Json{{"mode", "read_only"}, {"books", 0}, {"synthesis", ""}});
    }
    const ZorvDialogueEngine engine(m_index);
    // The default question goes to the engine only; the reply's `topic` stays empty in that case.
    // The first book listed is passed as the engine's book argument, since this tool reads no
    // book_id.
    const DialogueMessage message =
        engine.answerDeepAuthor(topic.empty() ? std::string(kDefaultSynthesisQuestion) : topic,
                                books.front(), AppLanguage::spanish);
    Json citations = Json::array();
    for (const auto& citation : message.citations) {
        citations.push_back(Json{{"book_id", citation.bookId},
                                 {"book_title", citation.bookTitle},
                                 {"page", citation.pageIndex},
                                 {"speaker", citation.speakerName},
                                 {"excerpt", citation.excerpt}});
    }
    return toolResultReply(id, Json{{"mode", "read_only_deep_author"},
                                    {"books_indexed", books.size()},
                                    {"topic", topic},
                                    {"synthesis", message.answer},
                                    {"citations", std::move(citations)}});
}

}  // namespace zorv
