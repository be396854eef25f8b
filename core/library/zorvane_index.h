#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "error/zorv_error.h"
#include "library/sqlite_connection.h"
#include "model/book_record.h"
#include "model/scene_beat.h"
#include "model/visual_panel_item.h"

namespace zorv {

// The library: every book as one JSON document, every beat as one row, and a
// full-text table over the beats' speaker and texts, in one SQLite file shared
// by the desktop application and the bridge (WAL). Every public operation holds
// one non-re-entrant lock, the index's own, for its whole body; long work on
// another thread takes a sibling index (openSibling), whose connection and lock
// are its own, so that it never makes this index's callers wait.
//
// A file whose pages SQLite reports damaged (a read or write answered
// SQLITE_CORRUPT or SQLITE_NOTADB) is not mistaken for one with fewer rows: the
// operation that met the damage throws it, and so does every operation after,
// reads and writes alike, so nothing more is read from the file or written to it.
// An index and its siblings share what they met.
class ZorvaneIndex {
public:
    // Opens (creating when missing) the database at `databaseURL`, or an
    // in-memory one without a location, and runs the schema. Throws ZorvError
    // ("Zorvane.Index") or the file system's error for the folder, or for a
    // location (or the end of its link) that is not a regular file, which is
    // left untouched.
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

    // Another index on the same file, with a connection and a lock of its own, for long
    // work on another thread: its reads and writes never wait for this index's lock, and
    // in WAL mode this index's reads never wait for its writes either (they see the file
    // as of the last commit, so nothing half-stored). Writes of the two still take turns
    // on the file's write lock. None for an in-memory library, which no other connection
    // reaches. Throws the damage met so far, else as opening does.
    std::unique_ptr<ZorvaneIndex> openSibling() const;

    // Every decodable book in the order it was added, decoded again only after
    // the file has changed. Throws only the file's damage.
    std::vector<BookRecord> listBooks();
    std::optional<BookRecord> loadBook(const std::string& id);
    // A book's beats in page, then beat order, up to `maxPage` when given.
    std::vector<SceneBeat> beats(const std::string& bookId,
                                 std::optional<std::int64_t> maxPage = std::nullopt);
    // The last `count` beats of what beats() gives for the same book and bound, in the
    // same order, read from the end of that list: a book's size costs nothing here.
    std::vector<SceneBeat> lastBeats(const std::string& bookId, std::optional<std::int64_t> maxPage,
                                     std::size_t count);
    // The chapter titles, in `language`, of what beats() gives for the same book and
    // bound, each once where it first appears; no beat's text is read.
    std::vector<std::string> chapterTitles(const std::string& bookId,
                                           std::optional<std::int64_t> maxPage,
                                           AppLanguage language);
    // How much of a book may be read where a wait matters: at most `beats` beats whose
    // texts in both languages hold at most `textBytes` bytes.
    struct BeatBudget {
        std::size_t beats;
        std::size_t textBytes;
    };
    // The book's beats, as beats() gives them, when they fit in `budget`; none when they
    // do not. The sizes come from the rows' headers, so a book past the budget costs at
    // most `budget.beats` index entries, whatever its texts hold.
    std::optional<std::vector<SceneBeat>> beatsWithin(const std::string& bookId, BeatBudget budget);
    // The book's beats, as beats() gives them, for a thread of its own: read on a sibling
    // index (an in-memory library reads on its own connection, holding its lock). None
    // once `stop` is requested, which ends the read within a row.
    std::optional<std::vector<SceneBeat>> beatsAside(const std::string& bookId,
                                                     std::stop_token stop);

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
    // up to `maxPage`, newest first; nothing without a book. Throws only the
    // file's damage.
    std::vector<SceneBeat> searchBeats(std::string_view query,
                                       const std::optional<std::string>& bookId,
                                       std::optional<std::int64_t> maxPage, std::int64_t limit);
    bool hasMatchesStrictlyAfter(std::string_view query, const std::string& bookId,
                                 std::int64_t afterPage);

    // Stores each built-in classic the library lacks; one already there keeps
    // its bookmark and panels. Throws the first storing or listing error.
    void seedBundledClassicsIfNeeded();

    // The damage met so far (domain "Zorvane.Index", SQLite's code and text),
    // if any: what every operation now throws.
    std::optional<ZorvError> damage();
    // Whether `error` is an index's report that its file is damaged.
    static bool isDamage(const std::exception& error) noexcept;

    // The connection for statements of the caller's own (maintenance, tests),
    // reachable only through this guard, which holds the index's lock for as
    // long as it lives: no caller can forget the lock. Call no operation of
    // the index while holding one (the lock is not re-entrant). Whatever the
    // caller changed is seen by the next listing.
    class LockedConnection {
    public:
        SqliteConnection& operator*() const noexcept { return m_index->m_db; }
        SqliteConnection* operator->() const noexcept { return &m_index->m_db; }
        LockedConnection(const LockedConnection&) = delete;
        LockedConnection& operator=(const LockedConnection&) = delete;
        ~LockedConnection() { ++m_index->m_ownWrites; }

    private:
        friend class ZorvaneIndex;
        explicit LockedConnection(ZorvaneIndex& index) : m_index(&index), m_hold(index.m_lock) {}
        ZorvaneIndex* m_index;
        std::unique_lock<std::mutex> m_hold;
    };
    LockedConnection lockedConnection() { return LockedConnection(*this); }

private:
    // The damage met by an index or any of its siblings; its lock is taken alone.
    struct DamageRecord {
        std::mutex lock;
        std::optional<ZorvError> damage;
    };
    ZorvaneIndex(std::optional<std::filesystem::path> databaseURL,
                 std::shared_ptr<DamageRecord> damage, SqliteConnection::Threads threads);

    // The decoded book list as of a state of the file: valid while this
    // connection has written nothing and no other connection has committed
    // (SQLite's data version), so a running program decodes its books once
    // and not at every call.
    struct BookListCache {
        std::int64_t dataVersion = -1;
        std::uint64_t ownWrites = 0;
        std::vector<BookRecord> books;
    };

    std::optional<BookRecord> loadBookUnlocked(const std::string& id);
    std::vector<SceneBeat> beatsUnlocked(const std::string& bookId,
                                         std::optional<std::int64_t> maxPage);
    // One read of a book's beats, in page, then beat order.
    struct BeatRead {
        std::optional<std::int64_t> firstPage;
        std::optional<std::int64_t> lastPage;
        // Requested: the read ends at the next row, empty.
        std::stop_token stop;
        // Runs once the read has taken the state of the file it reads.
        std::function<void()> started;
    };
    std::vector<SceneBeat> readBeatsUnlocked(const std::string& bookId, const BeatRead& read);
    bool fitsWithinUnlocked(const std::string& bookId, BeatBudget budget);
    // The book's beats in shares of its pages, each read at once on a sibling of its
    // own; none when a commit while they started may have let them read different
    // states of the file, or once `stop` is requested.
    std::optional<std::vector<SceneBeat>> readInSharesUnlocked(const std::string& bookId,
                                                               const std::stop_token& stop);
    // The first row's integer of `sql`, bound to the book.
    std::optional<std::int64_t> bookIntegerUnlocked(const std::string& bookId, const char* sql);
    // The row's first seventeen columns are scene_beats' in table order.
    static SceneBeat decodeBeatRow(const SqliteStatement& statement);
    // SQLite's count of commits by other connections; -1 when unknown.
    std::int64_t dataVersionUnlocked();
    // Whether every built-in classic is stored under its own id and decodes,
    // found by key instead of decoding the whole library.
    bool allClassicsStored();
    static SqliteConnection openConnection(const std::optional<std::filesystem::path>& databaseURL,
                                           SqliteConnection::Threads threads);
    void tuneFullTextMerging();
    std::vector<SceneBeat> searchOneBookJoined(const std::string& expression,
                                               const std::string& bookId,
                                               std::optional<std::int64_t> maxPage,
                                               std::int64_t limit);
    std::vector<SceneBeat> fallbackBeats(const std::string& bookId,
                                         std::optional<std::int64_t> maxPage, std::int64_t limit);
    // Runs a beat query bound as `texts`, then the page bound when there is
    // one, then `limit`, and keeps the decoded beats up to that page.
    std::vector<SceneBeat> pageBoundedBeats(std::string_view sql,
                                            std::initializer_list<std::string_view> texts,
                                            std::optional<std::int64_t> maxPage,
                                            std::int64_t limit);
    // Replaces the book's row, beats and full-text rows; inside a transaction.
    void storeBookUnlocked(const BookRecord& book, const std::string& json,
                           const std::vector<SceneBeat>& beats);
    void runWriteStatement(const char* sql, const std::vector<std::string>& texts);
    // Runs `body` inside BEGIN IMMEDIATE ... COMMIT, rolling back on any error.
    template <class Body>
    void inWriteTransaction(Body&& body);
    // Throws the damage met before, if any.
    void refuseIfDamaged() const;
    // Keeps and throws the damage that `resultCode` reports; other codes are
    // left to the caller.
    void throwIfDamage(int resultCode);
    // A read's statement: none when SQLite refuses it for a reason other than
    // damage.
    std::optional<SqliteStatement> prepareRead(std::string_view sql);
    // The same for a statement that must be had: a refusal throws, damage as damage.
    SqliteStatement prepareOrThrow(std::string_view sql);
    // A read's step, returned unless it reports damage.
    SqliteStatement::Step stepRead(SqliteStatement& statement);
    // Listing for seeding: reports failure instead of an empty library.
    std::vector<std::string> decodableBookIdsOrThrow();
    void insertIfAbsent(const BookRecord& book, const std::vector<SceneBeat>& beats);

    std::optional<std::filesystem::path> m_databaseURL;
    SqliteConnection m_db;
    std::mutex m_lock;
    // Counts this index's own changes, which SQLite's data version leaves out.
    std::uint64_t m_ownWrites = 0;
    std::optional<BookListCache> m_bookList;
    std::shared_ptr<DamageRecord> m_damage;
};

}  // namespace zorv
