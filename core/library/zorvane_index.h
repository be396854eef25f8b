#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/sqlite_connection.h"
#include "model/book_record.h"
#include "model/scene_beat.h"
#include "model/visual_panel_item.h"

namespace zorv {

// The library: every book as one JSON document, every beat as one row, and a
// full-text table over the beats' speaker and texts, in one SQLite file shared
// by the desktop application and the bridge (WAL, one connection per process).
// Every public operation holds one non-re-entrant lock for its whole body.
class ZorvaneIndex {
public:
    // Opens (creating when missing) the database at `databaseURL`, or an
    // in-memory one without a location, and runs the schema. Throws ZorvError
    // ("Zorvane.Index") or the file system's error for the folder.
    explicit ZorvaneIndex(std::optional<std::filesystem::path> databaseURL);
    ZorvaneIndex(const ZorvaneIndex&) = delete;
    ZorvaneIndex& operator=(const ZorvaneIndex&) = delete;

    // The library's file name inside the data folder.
    static constexpr std::string_view kDatabaseFileName = "library.sqlite";
    // The library file in `dataFolder`; checks nothing.
    static std::filesystem::path databaseURLIn(const std::filesystem::path& dataFolder);
    // The library file in the data folder of `home` (resolvePlaces); checks nothing.
    static std::filesystem::path defaultDatabaseURL(const std::filesystem::path& home);

    const std::optional<std::filesystem::path>& databaseURL() const noexcept {
        return m_databaseURL;
    }

    // Every decodable book in the order it was added. Never throws.
    std::vector<BookRecord> listBooks();
    std::optional<BookRecord> loadBook(const std::string& id);
    // A book's beats in page, then beat order, up to `maxPage` when given.
    std::vector<SceneBeat> beats(const std::string& bookId,
                                 std::optional<std::int64_t> maxPage = std::nullopt);

    // Replaces the book, all its beats and their full-text rows in one
    // transaction: either everything is stored or nothing changes.
    void upsert(const BookRecord& book, const std::vector<SceneBeat>& beats);
    void deleteBook(const std::string& id);
    // Clamped to 1 ... totalPages; an unknown book is no error.
    void updateBookmark(const std::string& bookId, std::int64_t page);
    // At most four panels: past that the last one is replaced.
    void appendVisualPanel(const std::string& bookId, const VisualPanelItem& panel);

    // Best matches first (bm25, then page), at most `limit` (clamped to 1 ... 25).
    // A query without usable terms gives a book's first beats, or its latest
    // up to `maxPage`, newest first; nothing without a book. Never throws.
    std::vector<SceneBeat> searchBeats(std::string_view query,
                                       const std::optional<std::string>& bookId,
                                       std::optional<std::int64_t> maxPage, std::int64_t limit);
    bool hasMatchesStrictlyAfter(std::string_view query, const std::string& bookId,
                                 std::int64_t afterPage);

    // Stores each built-in classic the library lacks; one already there keeps
    // its bookmark and panels. Throws the first storing or listing error.
    void seedBundledClassicsIfNeeded();

    // For readers of the core that run their own statements (the dialogue
    // engine, the bridge tools): hold lock() while using anything below.
    std::mutex& lock() noexcept { return m_lock; }
    SqliteConnection& connection() noexcept { return m_db; }
    std::optional<BookRecord> loadBookUnlocked(const std::string& id);
    std::vector<SceneBeat> beatsUnlocked(const std::string& bookId,
                                         std::optional<std::int64_t> maxPage);
    // The row's first seventeen columns are scene_beats' in table order.
    static SceneBeat decodeBeatRow(const SqliteStatement& statement);
    void executeScript(const char* sql);

    // The fixed select of the seventeen beat columns, for readers of the core.
    static constexpr const char* kSelectBeatsUpToPage =
        "SELECT id, book_id, chapter_index, chapter_title_es, chapter_title_en, page_index, "
        "beat_index, "
        "speaker_name, speaker_role, text_es, text_en, emotion_es, emotion_en, foley_cue, "
        "ambient_scene, "
        "visual_panel_index, is_technical FROM scene_beats WHERE book_id = ? AND page_index <= ? "
        "ORDER BY page_index ASC, beat_index ASC;";

private:
    static SqliteConnection openConnection(const std::optional<std::filesystem::path>& databaseURL);
    void tuneFullTextMerging();
    std::vector<SceneBeat> searchOneBookJoined(const std::string& expression,
                                               const std::string& bookId,
                                               std::optional<std::int64_t> maxPage,
                                               std::int64_t limit);
    std::vector<SceneBeat> fallbackBeats(const std::string& bookId,
                                         std::optional<std::int64_t> maxPage, std::int64_t limit);
    // Replaces the book's row, beats and full-text rows; inside a transaction.
    void storeBookUnlocked(const BookRecord& book, const std::string& json,
                           const std::vector<SceneBeat>& beats);
    void runWriteStatement(const char* sql, const std::vector<std::string>& texts);
    // Runs `body` inside BEGIN IMMEDIATE ... COMMIT, rolling back on any error.
    template <class Body>
    void inWriteTransaction(Body&& body);
    // Listing for seeding: reports failure instead of an empty library.
    std::vector<std::string> decodableBookIdsOrThrow();
    void insertIfAbsent(const BookRecord& book, const std::vector<SceneBeat>& beats);

    std::optional<std::filesystem::path> m_databaseURL;
    SqliteConnection m_db;
    std::mutex m_lock;
};

}  // namespace zorv
