#include "library/zorvane_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <latch>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "error/zorv_error.h"
#include "fs/file_descriptor.h"
#include "fs/owner_only.h"
#include "fs/places.h"
#include "library/bundled_classics_catalog.h"
#include "library/fts_match_expression.h"
#include "model/model_json.h"

namespace zorv {

namespace {

constexpr const char* kDomain = SqliteConnection::kErrorDomain;
constexpr const char* kPrepareFailed = "Error al preparar operación";
constexpr const char* kScenesNotStored = "No se pudo guardar escenas";
constexpr const char* kSaveFailed = "Error al guardar cambios";
constexpr const char* kNotRegularLibrary = "library file is not a regular file";
constexpr int kCodeScenesNotStored = 2;
constexpr int kCodePrepareFailed = 3;
// A write that meets the other program's write waits this long instead of
// failing at once.
constexpr int kBusyTimeoutMs = 2000;
constexpr std::size_t kMaxPanels = 4;
// Full-text rowids: page * kRowsPerPage + the beat's rowid (see kSearchHead).
constexpr std::int64_t kRowsPerPage = std::int64_t{1} << 32;

// The highest full-text rowid on pages up to `page`.
std::int64_t lastRowidUpToPage(std::int64_t page) {
    return std::int64_t{clampToInt32(page)} * kRowsPerPage + (kRowsPerPage - 1);
}

constexpr const char* kSchemaScript =
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = NORMAL;"
    "PRAGMA temp_store = MEMORY;"
    "PRAGMA cache_size = -8000;"
    "CREATE TABLE IF NOT EXISTS books ("
    "id TEXT PRIMARY KEY, "
    "json_blob TEXT NOT NULL, "
    "current_bookmark_page INTEGER NOT NULL DEFAULT 1, "
    "added_at REAL NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scene_beats ("
    "id TEXT PRIMARY KEY, "
    "book_id TEXT NOT NULL, "
    "chapter_index INTEGER NOT NULL, "
    "chapter_title_es TEXT NOT NULL, "
    "chapter_title_en TEXT NOT NULL, "
    "page_index INTEGER NOT NULL, "
    "beat_index INTEGER NOT NULL, "
    "speaker_name TEXT NOT NULL, "
    "speaker_role TEXT NOT NULL, "
    "text_es TEXT NOT NULL, "
    "text_en TEXT NOT NULL, "
    "emotion_es TEXT NOT NULL, "
    "emotion_en TEXT NOT NULL, "
    "foley_cue TEXT, "
    "ambient_scene TEXT NOT NULL, "
    "visual_panel_index INTEGER NOT NULL, "
    "is_technical INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS idx_beats_book_page ON scene_beats(book_id, page_index, "
    "beat_index);"
    "CREATE VIRTUAL TABLE IF NOT EXISTS scene_beats_fts USING fts5("
    "beat_id UNINDEXED, book_id UNINDEXED, page_index UNINDEXED, speaker_name, text_es, text_en, "
    "tokenize = 'unicode61 remove_diacritics 2');";

// The full-text engine merges a level's segments once it holds this many
// (its default is 4). Every store pays merge work in proportion to what it
// writes times the number of levels; merging wider keeps fewer levels, so a
// large book stores faster, while a search still meets only a few dozen
// segments. The setting lives in the file, so both programs share it.
constexpr int kFullTextAutomerge = 8;
constexpr const char* kReadAutomerge =
    "SELECT v FROM scene_beats_fts_config WHERE k = 'automerge';";
constexpr const char* kSetAutomerge =
    "INSERT INTO scene_beats_fts(scene_beats_fts, rank) VALUES('automerge', ?);";

#define ZORV_BEAT_COLUMNS                                                                      \
    "id, book_id, chapter_index, chapter_title_es, chapter_title_en, page_index, beat_index, " \
    "speaker_name, "                                                                           \
    "speaker_role, text_es, text_en, emotion_es, emotion_en, foley_cue, ambient_scene, "       \
    "visual_panel_index, "                                                                     \
    "is_technical"
#define ZORV_PREFIXED_BEAT_COLUMNS                                                             \
    "b.id, b.book_id, b.chapter_index, b.chapter_title_es, b.chapter_title_en, b.page_index, " \
    "b.beat_index, "                                                                           \
    "b.speaker_name, b.speaker_role, b.text_es, b.text_en, b.emotion_es, b.emotion_en, "       \
    "b.foley_cue, "                                                                            \
    "b.ambient_scene, b.visual_panel_index, b.is_technical"

// A book's beats, optionally from a first page and up to a last page; the bounds
// are appended (kPagesFrom, kPagesUpTo), then kBeatOrder.
constexpr const char* kSelectBeatsHead =
    "SELECT " ZORV_BEAT_COLUMNS " FROM scene_beats WHERE book_id = ?";
constexpr const char* kCountBeatsHead = "SELECT count(*) FROM scene_beats WHERE book_id = ?";
constexpr const char* kPagesFrom = " AND page_index >= ?";
constexpr const char* kPagesUpTo = " AND page_index <= ?";
// Beats of one page and number (a list stored with such ties) keep the order they were
// stored in: the index on book, page and beat ends with the rowid, so it gives this order
// and its reverse without sorting.
constexpr const char* kBeatOrder = " ORDER BY page_index ASC, beat_index ASC, rowid ASC";
constexpr const char* kReversedBeatOrder = " ORDER BY page_index DESC, beat_index DESC, rowid DESC";
constexpr const char* kSelectSpanishChaptersHead =
    "SELECT page_index, chapter_title_es FROM scene_beats WHERE book_id = ?";
constexpr const char* kSelectEnglishChaptersHead =
    "SELECT page_index, chapter_title_en FROM scene_beats WHERE book_id = ?";
constexpr const char* kFirstPage =
    "SELECT page_index FROM scene_beats WHERE book_id = ? ORDER BY page_index ASC LIMIT 1;";
constexpr const char* kLastPage =
    "SELECT page_index FROM scene_beats WHERE book_id = ? ORDER BY page_index DESC LIMIT 1;";
// A large book is read in at most this many shares of its pages at once, and its
// shares again this many times when a commit came while they started.
constexpr std::int64_t kMostShares = 6;
constexpr int kShareAttempts = 2;
// The book's index entries alone, which hold the rowid: no row is read.
constexpr const char* kBeatRowids = "SELECT rowid FROM scene_beats WHERE book_id = ? LIMIT ?;";
constexpr const char* kFallbackFirstBeats =
    "SELECT " ZORV_BEAT_COLUMNS
    " FROM scene_beats WHERE book_id = ? ORDER BY page_index ASC, beat_index ASC, rowid ASC LIMIT "
    "?;";
constexpr const char* kFallbackLatestBeats =
    "SELECT " ZORV_BEAT_COLUMNS
    " FROM scene_beats WHERE book_id = ? AND page_index <= ? ORDER BY page_index DESC, beat_index "
    "DESC, rowid DESC LIMIT ?;";
// Ranking reads only each match's score and full-text rowid; the seventeen
// columns are fetched for the few rows kept. A full-text rowid is the beat's
// page times 2^32 plus the beat row's own rowid, so:
// - ordering by it orders equal scores by page;
// - a page bound is a rowid range, which the full-text engine seeks;
// - a book bound is a range of its low 32 bits, tested without reading the
//   row: a book's beats are inserted in one transaction, so their rowids are
//   consecutive and above every row present then, and no other book's beat
//   lies between the book's first and last.
constexpr const char* kSearchHead =
    "SELECT " ZORV_PREFIXED_BEAT_COLUMNS
    " FROM (SELECT rowid AS hit_rowid, bm25(scene_beats_fts) AS score FROM scene_beats_fts WHERE ";
constexpr const char* kSearchTail =
    " ORDER BY score, hit_rowid LIMIT ?) AS hit JOIN scene_beats_fts f ON f.rowid = hit.hit_rowid "
    "JOIN scene_beats b ON b.id = f.beat_id ORDER BY hit.score, hit.hit_rowid;";
// The plain join, exact whatever the rowids: used when a book's beats turn out
// not to lie together (a stored list that carried another book's beat), where
// the book bound above lets other books' rows take places in the ranking.
constexpr const char* kSearchJoinedHead =
    "SELECT " ZORV_PREFIXED_BEAT_COLUMNS
    " FROM scene_beats_fts JOIN scene_beats b ON b.id = scene_beats_fts.beat_id "
    "WHERE scene_beats_fts MATCH ? AND b.book_id = ?";
constexpr const char* kSearchJoinedMaxPage = " AND b.page_index <= ?";
constexpr const char* kSearchJoinedTail =
    " ORDER BY bm25(scene_beats_fts), b.page_index ASC LIMIT ?;";
constexpr const char* kConditionMatch = "scene_beats_fts MATCH ?";
constexpr const char* kConditionBook =
    "(rowid & 4294967295) BETWEEN (SELECT min(rowid) FROM scene_beats WHERE book_id = ?) "
    "AND (SELECT max(rowid) FROM scene_beats WHERE book_id = ?)";
constexpr const char* kConditionMaxPage = "rowid <= ?";
constexpr const char* kHasMatchesAfter =
    "SELECT 1 FROM scene_beats_fts JOIN scene_beats b ON b.id = scene_beats_fts.beat_id "
    "WHERE scene_beats_fts MATCH ? AND scene_beats_fts.rowid > ? AND (scene_beats_fts.rowid & "
    "4294967295) BETWEEN "
    "(SELECT min(rowid) FROM scene_beats WHERE book_id = ?) AND (SELECT max(rowid) FROM "
    "scene_beats WHERE book_id = ?) "
    "AND b.book_id = ? AND b.page_index > ? LIMIT 1;";
constexpr const char* kInsertBeat = "INSERT INTO scene_beats (" ZORV_BEAT_COLUMNS
                                    ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
#undef ZORV_BEAT_COLUMNS
#undef ZORV_PREFIXED_BEAT_COLUMNS

constexpr const char* kInsertFts =
    "INSERT INTO scene_beats_fts (rowid, beat_id, book_id, page_index, speaker_name, text_es, "
    "text_en) "
    "VALUES (?, ?, ?, ?, ?, ?, ?);";
constexpr const char* kDeleteBeats = "DELETE FROM scene_beats WHERE book_id = ?;";
// Runs before the beats go: it finds the book's full-text rows by their rowids
// instead of scanning the whole table for the unindexed book column.
constexpr const char* kDeleteFts =
    "DELETE FROM scene_beats_fts WHERE rowid IN "
    "(SELECT page_index * 4294967296 + rowid FROM scene_beats WHERE book_id = ?);";
constexpr const char* kDeleteBook = "DELETE FROM books WHERE id = ?;";
constexpr const char* kUpsertBook =
    "INSERT OR REPLACE INTO books (id, json_blob, current_bookmark_page, added_at) VALUES (?, ?, "
    "?, ?);";
constexpr const char* kUpdateBookmark =
    "UPDATE books SET json_blob = ?, current_bookmark_page = ? WHERE id = ?;";
constexpr const char* kUpdateJson = "UPDATE books SET json_blob = ? WHERE id = ?;";
constexpr const char* kListBooks = "SELECT json_blob FROM books ORDER BY added_at ASC;";
constexpr const char* kDataVersion = "PRAGMA data_version;";
constexpr const char* kLoadBook = "SELECT json_blob FROM books WHERE id = ? LIMIT 1;";

constexpr const char* kBegin = "BEGIN IMMEDIATE TRANSACTION;";
constexpr const char* kCommit = "COMMIT;";
constexpr const char* kRollback = "ROLLBACK;";

// A stored document that does not decode counts as no book.
std::optional<BookRecord> decodeStoredBook(const std::optional<std::string>& json) {
    if (!json) return std::nullopt;
    try {
        return decodeBookRecord(*json);
    } catch (const json::JsonDecodingError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

void stepWrite(SqliteStatement& statement) {
    const auto step = statement.step();
    if (step.failed()) throw ZorvError(kDomain, step.resultCode, kSaveFailed);
}

std::int64_t clampedLimit(std::int64_t limit) { return std::clamp<std::int64_t>(limit, 1, 25); }

void restrictIfPresent(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    try {
        restrictToOwnerReadWrite(path);
    } catch (const std::filesystem::filesystem_error&) {
        // The library stays usable; the restriction is retried at every opening.
    }
}

[[noreturn]] void refuseLibraryFile(const std::filesystem::path& file) {
    throw std::filesystem::filesystem_error(kNotRegularLibrary, file,
                                            std::make_error_code(std::errc::invalid_argument));
}

// The database file is made owner-only before SQLite writes anything; SQLite
// creates its -wal and -shm files with the database file's mode. The file (or
// what its link finally names) must be a regular file or not exist yet:
// SQLite would take a device or a FIFO for an empty database and lose every
// write, and its mode must never be changed. Such a file is refused untouched.
void prepareOwnerOnlyFiles(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) refuseLibraryFile(file);
    const FileDescriptor opened(
        ::open(file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (opened.get() >= 0) {
        if (::fstat(opened.get(), &info) != 0 || !S_ISREG(info.st_mode)) refuseLibraryFile(file);
        if (info.st_uid == ::geteuid()) (void)::fchmod(opened.get(), 0600);
    }
    restrictIfPresent(file.string() + "-wal");
    restrictIfPresent(file.string() + "-shm");
}

// While a book is stored the page cache may grow well past the everyday 8 MB,
// so a large book's pages stay in memory until its commit instead of spilling
// to the log mid-store and being read back; the everyday size returns after,
// which frees the extra pages.
class StoreCacheScope {
public:
    explicit StoreCacheScope(SqliteConnection& db) : m_db(db) { run(kStoreCacheSize); }
    ~StoreCacheScope() { run(kEverydayCacheSize); }
    StoreCacheScope(const StoreCacheScope&) = delete;
    StoreCacheScope& operator=(const StoreCacheScope&) = delete;

private:
    static constexpr const char* kStoreCacheSize = "PRAGMA cache_size = -65536;";
    static constexpr const char* kEverydayCacheSize = "PRAGMA cache_size = -8000;";
    // Only the speed of the store depends on it.
    void run(const char* sql) noexcept {
        try {
            m_db.executeScript(sql);
        } catch (const ZorvError&) {
        }
    }
    SqliteConnection& m_db;
};

}  // namespace

ZorvaneIndex::ZorvaneIndex(std::optional<std::filesystem::path> databaseURL)
    : ZorvaneIndex(std::move(databaseURL), std::make_shared<DamageRecord>(),
                   SqliteConnection::Threads::any) {}

ZorvaneIndex::ZorvaneIndex(std::optional<std::filesystem::path> databaseURL,
                           std::shared_ptr<DamageRecord> damage, SqliteConnection::Threads threads)
    : m_databaseURL(databaseURL ? std::optional(std::filesystem::absolute(*databaseURL))
                                : std::nullopt),
      m_db(openConnection(m_databaseURL, threads)),
      m_damage(std::move(damage)) {
    m_db.executeScript(kSchemaScript);
    try {
        tuneFullTextMerging();
    } catch (const ZorvError&) {
        // Damage, kept: the index opens and refuses every operation.
    }
    if (m_databaseURL) {
        restrictIfPresent(*m_databaseURL);
        restrictIfPresent(m_databaseURL->string() + "-wal");
        restrictIfPresent(m_databaseURL->string() + "-shm");
    }
}

// Written once per file; a file that cannot take it now (the other program
// is writing, a read-only file) still opens, merging as before. A damaged one
// is not written: the read's damage is thrown first.
void ZorvaneIndex::tuneFullTextMerging() {
    if (auto current = prepareRead(kReadAutomerge)) {
        if (stepRead(*current).isRow() && current->int32(0) == kFullTextAutomerge) return;
    }
    if (auto set = m_db.prepare(kSetAutomerge)) {
        set->bindInt32(1, kFullTextAutomerge);
        throwIfDamage(set->step().resultCode);
    }
}

void ZorvaneIndex::refuseIfDamaged() const {
    std::unique_lock hold(m_damage->lock);
    if (!m_damage->damage) return;
    const ZorvError damage = *m_damage->damage;
    hold.unlock();
    throw damage;
}

void ZorvaneIndex::throwIfDamage(int resultCode) {
    if (!SqliteConnection::isDamageCode(resultCode)) return;
    std::unique_lock hold(m_damage->lock);
    if (!m_damage->damage) {
        m_damage->damage.emplace(kDomain, resultCode, SqliteConnection::describeResult(resultCode));
    }
    const ZorvError damage = *m_damage->damage;
    hold.unlock();
    throw damage;
}

std::optional<SqliteStatement> ZorvaneIndex::prepareRead(std::string_view sql) {
    auto statement = m_db.prepare(sql);
    // Preparing reads the schema, which may be what is damaged.
    if (!statement) throwIfDamage(m_db.lastErrorCode());
    return statement;
}

SqliteStatement ZorvaneIndex::prepareOrThrow(std::string_view sql) {
    auto statement = prepareRead(sql);
    if (!statement) throw ZorvError(kDomain, kCodePrepareFailed, kPrepareFailed);
    return std::move(*statement);
}

SqliteStatement::Step ZorvaneIndex::stepRead(SqliteStatement& statement) {
    const SqliteStatement::Step step = statement.step();
    if (step.failed()) throwIfDamage(step.resultCode);
    return step;
}

std::optional<ZorvError> ZorvaneIndex::damage() {
    std::lock_guard hold(m_damage->lock);
    return m_damage->damage;
}

bool ZorvaneIndex::isDamage(const std::exception& error) noexcept {
    const auto* own = dynamic_cast<const ZorvError*>(&error);
    return own != nullptr && own->domain() == kDomain &&
           SqliteConnection::isDamageCode(own->code());
}

SqliteConnection ZorvaneIndex::openConnection(
    const std::optional<std::filesystem::path>& databaseURL, SqliteConnection::Threads threads) {
    if (!databaseURL) return SqliteConnection(":memory:");
    createFoldersOwnerOnly(databaseURL->parent_path());
    prepareOwnerOnlyFiles(*databaseURL);
    // Always an absolute path: a name beginning "file:" would be read as a URI.
    SqliteConnection connection(databaseURL->string(), threads);
    connection.setBusyTimeout(kBusyTimeoutMs);
    return connection;
}

std::filesystem::path ZorvaneIndex::databaseURLIn(const std::filesystem::path& dataFolder) {
    return dataFolder / kDatabaseFileName;
}

std::filesystem::path ZorvaneIndex::defaultDatabaseURL(const std::filesystem::path& home) {
    return databaseURLIn(resolvePlaces(home).dataFolder);
}

template <class Body>
void ZorvaneIndex::inWriteTransaction(Body&& body) {
    refuseIfDamaged();
    try {
        m_db.executeScript(kBegin);
    } catch (const ZorvError& error) {
        throwIfDamage(error.code());
        throw;
    }
    const auto rollBack = [this] {
        try {
            m_db.executeScript(kRollback);
        } catch (const ZorvError&) {
            // The first error is the one worth reporting.
        }
    };
    try {
        body();
        m_db.executeScript(kCommit);
    } catch (const ZorvError& error) {
        rollBack();
        // A store that met damage is undone, and the file is never written again.
        throwIfDamage(error.code());
        throw;
    } catch (...) {
        rollBack();
        throw;
    }
}

void ZorvaneIndex::runWriteStatement(const char* sql, const std::vector<std::string>& texts) {
    SqliteStatement statement = prepareOrThrow(sql);
    for (std::size_t i = 0; i < texts.size(); ++i)
        statement.bindText(static_cast<int>(i + 1), texts[i]);
    stepWrite(statement);
}

void ZorvaneIndex::storeBookUnlocked(const BookRecord& book, const std::string& json,
                                     const std::vector<SceneBeat>& beats) {
    runWriteStatement(kDeleteFts, {book.id});
    runWriteStatement(kDeleteBeats, {book.id});
    SqliteStatement insert = prepareOrThrow(kUpsertBook);
    insert.bindText(1, book.id);
    insert.bindText(2, json);
    insert.bindInt32(3, book.currentBookmarkPage);
    insert.bindDouble(4, book.addedAtEpoch);
    stepWrite(insert);

    // Prepared once and rebound for every beat: one commit for the whole book.
    // Every position is bound again for each beat, so no binding is cleared,
    // and the texts are read in place: `beats` outlives both statements.
    auto beatStatement = m_db.prepare(kInsertBeat);
    auto ftsStatement = m_db.prepare(kInsertFts);
    if (!beatStatement || !ftsStatement)
        throw ZorvError(kDomain, kCodeScenesNotStored, kScenesNotStored);
    SqliteStatement& b = *beatStatement;
    SqliteStatement& f = *ftsStatement;
    for (const SceneBeat& beat : beats) {
        b.reset();
        b.bindTextInPlace(1, beat.id);
        b.bindTextInPlace(2, beat.bookId);
        b.bindInt32(3, beat.chapterIndex);
        b.bindTextInPlace(4, beat.chapterTitleES);
        b.bindTextInPlace(5, beat.chapterTitleEN);
        b.bindInt32(6, beat.pageIndex);
        b.bindInt32(7, beat.beatIndex);
        b.bindTextInPlace(8, beat.speakerName);
        b.bindTextInPlace(9, rawValue(beat.speakerRole));
        b.bindTextInPlace(10, beat.textES);
        b.bindTextInPlace(11, beat.textEN);
        b.bindTextInPlace(12, beat.emotionES);
        b.bindTextInPlace(13, beat.emotionEN);
        if (beat.foleyCue) {
            b.bindTextInPlace(14, rawValue(*beat.foleyCue));
        } else {
            b.bindNull(14);
        }
        b.bindTextInPlace(15, rawValue(beat.ambientScene));
        b.bindInt32(16, beat.visualPanelIndex);
        b.bindInt32(17, beat.isTechnical ? 1 : 0);
        stepWrite(b);

        const std::int64_t beatRowid = m_db.lastInsertRowid();
        if (beatRowid < 0 || beatRowid >= kRowsPerPage)
            throw ZorvError(kDomain, kCodeScenesNotStored, kScenesNotStored);
        f.reset();
        f.bindInt64(1, std::int64_t{clampToInt32(beat.pageIndex)} * kRowsPerPage + beatRowid);
        f.bindTextInPlace(2, beat.id);
        f.bindTextInPlace(3, beat.bookId);
        f.bindInt32(4, beat.pageIndex);
        f.bindTextInPlace(5, beat.speakerName);
        f.bindTextInPlace(6, beat.textES);
        f.bindTextInPlace(7, beat.textEN);
        stepWrite(f);
    }
}

void ZorvaneIndex::upsert(const BookRecord& book, const std::vector<SceneBeat>& beats) {
    const std::string json = encodeBookRecord(book);
    std::lock_guard guard(m_lock);
    ++m_ownWrites;
    StoreCacheScope cache(m_db);
    inWriteTransaction([&] { storeBookUnlocked(book, json, beats); });
}

void ZorvaneIndex::deleteBook(const std::string& id) {
    std::lock_guard guard(m_lock);
    ++m_ownWrites;
    inWriteTransaction([&] {
        runWriteStatement(kDeleteBook, {id});
        runWriteStatement(kDeleteFts, {id});
        runWriteStatement(kDeleteBeats, {id});
    });
}

// The read and the write of a book's document run in one write transaction, so
// a change made by the other program in between is never overwritten.
void ZorvaneIndex::updateBookmark(const std::string& bookId, std::int64_t page) {
    std::lock_guard guard(m_lock);
    ++m_ownWrites;
    inWriteTransaction([&] {
        std::optional<BookRecord> book = loadBookUnlocked(bookId);
        if (!book) return;
        book->currentBookmarkPage = std::max<std::int64_t>(1, std::min(page, book->totalPages));
        const std::string json = encodeBookRecord(*book);
        SqliteStatement update = prepareOrThrow(kUpdateBookmark);
        update.bindText(1, json);
        update.bindInt32(2, book->currentBookmarkPage);
        update.bindText(3, bookId);
        stepWrite(update);
    });
}

void ZorvaneIndex::appendVisualPanel(const std::string& bookId, const VisualPanelItem& panel) {
    std::lock_guard guard(m_lock);
    ++m_ownWrites;
    inWriteTransaction([&] {
        std::optional<BookRecord> book = loadBookUnlocked(bookId);
        if (!book) return;
        if (book->panels.size() < kMaxPanels) {
            book->panels.push_back(panel);
        } else {
            book->panels.back() = panel;
        }
        runWriteStatement(kUpdateJson, {encodeBookRecord(*book), bookId});
    });
}

std::vector<BookRecord> ZorvaneIndex::listBooks() {
    std::lock_guard guard(m_lock);
    refuseIfDamaged();
    const std::int64_t version = dataVersionUnlocked();
    if (m_bookList && version >= 0 && m_bookList->dataVersion == version &&
        m_bookList->ownWrites == m_ownWrites) {
        return m_bookList->books;
    }
    std::vector<BookRecord> books;
    auto statement = prepareRead(kListBooks);
    if (!statement) return books;
    SqliteStatement::Step step{};
    while ((step = stepRead(*statement)).isRow()) {
        if (auto book = decodeStoredBook(statement->optionalText(0)))
            books.push_back(std::move(*book));
    }
    // A listing cut short by a failed step is not kept.
    if (version >= 0 && step.isDone()) {
        m_bookList = BookListCache{version, m_ownWrites, books};
    } else {
        m_bookList.reset();
    }
    return books;
}

std::int64_t ZorvaneIndex::dataVersionUnlocked() {
    auto statement = m_db.prepare(kDataVersion);
    if (!statement || !statement->step().isRow()) return -1;
    return statement->int64(0);
}

std::optional<BookRecord> ZorvaneIndex::loadBook(const std::string& id) {
    std::lock_guard guard(m_lock);
    refuseIfDamaged();
    return loadBookUnlocked(id);
}

std::optional<BookRecord> ZorvaneIndex::loadBookUnlocked(const std::string& id) {
    auto statement = prepareRead(kLoadBook);
    if (!statement) return std::nullopt;
    statement->bindText(1, id);
    if (!stepRead(*statement).isRow()) return std::nullopt;
    return decodeStoredBook(statement->optionalText(0));
}

std::unique_ptr<ZorvaneIndex> ZorvaneIndex::openSibling() const {
    if (!m_databaseURL) return nullptr;
    // A file found damaged is neither read nor written again, by any sibling.
    refuseIfDamaged();
    // Its lock, taken by every operation, is all that guards its connection: a sibling
    // serves one thread's work, so SQLite's own mutex would only be taken again.
    return std::unique_ptr<ZorvaneIndex>(
        new ZorvaneIndex(*m_databaseURL, m_damage, SqliteConnection::Threads::oneAtATime));
}

std::vector<SceneBeat> ZorvaneIndex::beats(const std::string& bookId,
                                           std::optional<std::int64_t> maxPage) {
    std::lock_guard guard(m_lock);
    refuseIfDamaged();
    return beatsUnlocked(bookId, maxPage);
}

std::optional<std::vector<SceneBeat>> ZorvaneIndex::beatsWithin(const std::string& bookId,
                                                                BeatBudget budget) {
    std::lock_guard guard(m_lock);
    refuseIfDamaged();
    if (!fitsWithinUnlocked(bookId, budget)) return std::nullopt;
    return beatsUnlocked(bookId, std::nullopt);
}

bool ZorvaneIndex::fitsWithinUnlocked(const std::string& bookId, BeatBudget budget) {
    auto rows = prepareRead(kBeatRowids);
    if (!rows) return false;
    rows->bindText(1, bookId);
    rows->bindInt64(2, static_cast<std::int64_t>(std::min<std::size_t>(
                           budget.beats, std::numeric_limits<std::int32_t>::max())) +
                           1);
    SqliteValueSizes spanish(m_db, "scene_beats", "text_es");
    SqliteValueSizes english(m_db, "scene_beats", "text_en");
    std::size_t count = 0;
    std::size_t bytes = 0;
    while (stepRead(*rows).isRow()) {
        if (++count > budget.beats) return false;
        const std::int64_t rowid = rows->int64(0);
        for (SqliteValueSizes* sizes : {&spanish, &english}) {
            const SqliteValueSizes::Size size = sizes->at(rowid);
            throwIfDamage(size.resultCode);
            // A text that cannot be sized is left to the reading, which meets it too.
            if (!size.ok()) return false;
            bytes += static_cast<std::size_t>(size.bytes);
        }
        if (bytes > budget.textBytes) return false;
    }
    return true;
}

std::optional<std::vector<SceneBeat>> ZorvaneIndex::beatsAside(const std::string& bookId,
                                                               std::stop_token stop) {
    std::unique_ptr<ZorvaneIndex> own = openSibling();
    ZorvaneIndex& reader = own ? *own : *this;
    std::lock_guard guard(reader.m_lock);
    reader.refuseIfDamaged();
    if (own) {
        // A commit while the shares start is rare (the other program's, an import's);
        // the shares are then read again, and after that the book on one connection.
        for (int attempt = 0; attempt < kShareAttempts; ++attempt) {
            std::optional<std::vector<SceneBeat>> beats = own->readInSharesUnlocked(bookId, stop);
            if (stop.stop_requested()) return std::nullopt;
            if (beats) return beats;
        }
    }
    std::vector<SceneBeat> beats = reader.readBeatsUnlocked(bookId, BeatRead{.stop = stop});
    if (stop.stop_requested()) return std::nullopt;
    return beats;
}

std::optional<std::int64_t> ZorvaneIndex::bookIntegerUnlocked(const std::string& bookId,
                                                              const char* sql) {
    auto statement = prepareRead(sql);
    if (!statement) return std::nullopt;
    statement->bindText(1, bookId);
    if (!stepRead(*statement).isRow()) return std::nullopt;
    return statement->int32(0);
}

std::optional<std::vector<SceneBeat>> ZorvaneIndex::readInSharesUnlocked(
    const std::string& bookId, const std::stop_token& stop) {
    // The state of the file before any share starts: when no other connection has
    // committed by the time every share has started, they all read that same state.
    const std::int64_t before = dataVersionUnlocked();
    const std::optional<std::int64_t> first = bookIntegerUnlocked(bookId, kFirstPage);
    const std::optional<std::int64_t> last = bookIntegerUnlocked(bookId, kLastPage);
    if (before < 0 || !first || !last) return std::nullopt;
    const std::int64_t pages = *last - *first + 1;
    const auto threads = static_cast<std::int64_t>(std::thread::hardware_concurrency());
    const std::int64_t shares =
        std::clamp<std::int64_t>(threads / 2, 1, std::min(kMostShares, pages));
    std::vector<std::vector<SceneBeat>> parts(static_cast<std::size_t>(shares));
    std::vector<std::exception_ptr> failures(parts.size());
    std::stop_source abandon;
    const std::stop_callback forward(stop, [&abandon] { abandon.request_stop(); });
    std::latch started(shares);
    std::vector<SceneBeat> beats;
    {
        std::vector<std::jthread> readers;
        for (std::int64_t i = 0; i < shares; ++i) {
            BeatRead read{
                .firstPage = *first + pages * i / shares,
                .lastPage = *first + pages * (i + 1) / shares - 1,
                .stop = abandon.get_token(),
            };
            readers.emplace_back([this, &bookId, &parts, &failures, &started, read, i] {
                bool counted = false;
                BeatRead share = read;
                share.started = [&] {
                    started.count_down();
                    counted = true;
                };
                try {
                    std::unique_ptr<ZorvaneIndex> sibling = openSibling();
                    std::lock_guard hold(sibling->m_lock);
                    sibling->refuseIfDamaged();
                    parts[static_cast<std::size_t>(i)] = sibling->readBeatsUnlocked(bookId, share);
                } catch (...) {
                    failures[static_cast<std::size_t>(i)] = std::current_exception();
                }
                if (!counted) started.count_down();
            });
        }
        started.wait();
        if (dataVersionUnlocked() != before) abandon.request_stop();
        // The whole list's room is made here while the shares read, so that joining
        // them is a move of every share into its place at once.
        const std::optional<std::int64_t> count = bookIntegerUnlocked(bookId, kCountBeatsHead);
        if (!abandon.stop_requested() && count && *count > 0)
            beats.resize(static_cast<std::size_t>(*count));
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    if (abandon.stop_requested()) return std::nullopt;
    std::size_t total = 0;
    for (const std::vector<SceneBeat>& part : parts) total += part.size();
    if (beats.size() != total) {
        // Counted after a commit: joined one share after the other instead.
        beats.clear();
        beats.reserve(total);
        for (std::vector<SceneBeat>& part : parts)
            std::move(part.begin(), part.end(), std::back_inserter(beats));
        return beats;
    }
    std::vector<std::jthread> movers;
    std::size_t place = 0;
    for (std::vector<SceneBeat>& part : parts) {
        const auto at = beats.begin() + static_cast<std::ptrdiff_t>(place);
        place += part.size();
        movers.emplace_back([&part, at] {
            std::move(part.begin(), part.end(), at);
            std::vector<SceneBeat>().swap(part);
        });
    }
    movers.clear();  // joins them
    return beats;
}

std::vector<SceneBeat> ZorvaneIndex::beatsUnlocked(const std::string& bookId,
                                                   std::optional<std::int64_t> maxPage) {
    return readBeatsUnlocked(bookId, BeatRead{.lastPage = maxPage});
}

std::vector<SceneBeat> ZorvaneIndex::readBeatsUnlocked(const std::string& bookId,
                                                       const BeatRead& read) {
    std::string bounds;
    if (read.firstPage) bounds += kPagesFrom;
    if (read.lastPage) bounds += kPagesUpTo;
    auto bind = [&](SqliteStatement& statement) {
        int position = 1;
        statement.bindText(position++, bookId);
        if (read.firstPage) statement.bindInt32(position++, *read.firstPage);
        if (read.lastPage) statement.bindInt32(position++, *read.lastPage);
    };
    std::vector<SceneBeat> result;
    // Counted first, through the index alone: a list of a million beats is then built in
    // place instead of being moved at every growth.
    if (auto count = prepareRead(kCountBeatsHead + bounds)) {
        bind(*count);
        if (stepRead(*count).isRow()) {
            const auto counted =
                static_cast<std::size_t>(std::max<std::int64_t>(0, count->int64(0)));
            result.reserve(counted);
        }
    }
    auto statement = prepareRead(kSelectBeatsHead + bounds + kBeatOrder);
    if (!statement) {
        if (read.started) read.started();
        return result;
    }
    bind(*statement);
    auto inBounds = [&](const SceneBeat& beat) {
        return (!read.firstPage || beat.pageIndex >= *read.firstPage) &&
               (!read.lastPage || beat.pageIndex <= *read.lastPage);
    };
    SqliteStatement::Step step = stepRead(*statement);
    // The first step has taken the state of the file that the whole statement reads.
    if (read.started) read.started();
    for (; step.isRow(); step = stepRead(*statement)) {
        if (read.stop.stop_requested()) return {};
        SceneBeat beat = decodeBeatRow(*statement);
        if (inBounds(beat)) result.push_back(std::move(beat));
    }
    return result;
}

std::vector<SceneBeat> ZorvaneIndex::lastBeats(const std::string& bookId,
                                               std::optional<std::int64_t> maxPage,
                                               std::size_t count) {
    std::lock_guard guard(m_lock);
    refuseIfDamaged();
    std::vector<SceneBeat> last;
    if (count == 0) return last;
    auto statement = prepareRead(std::string(kSelectBeatsHead) + (maxPage ? kPagesUpTo : "") +
                                 kReversedBeatOrder);
    if (!statement) return last;
    statement->bindText(1, bookId);
    if (maxPage) statement->bindInt32(2, *maxPage);
    // Stepped only as far as needed, with the bound that a whole read applies to the
    // decoded beats too.
    while (last.size() < count && stepRead(*statement).isRow()) {
        SceneBeat beat = decodeBeatRow(*statement);
        if (!maxPage || beat.pageIndex <= *maxPage) last.push_back(std::move(beat));
    }
    std::reverse(last.begin(), last.end());
    return last;
}

std::vector<std::string> ZorvaneIndex::chapterTitles(const std::string& bookId,
                                                     std::optional<std::int64_t> maxPage,
                                                     AppLanguage language) {
    std::lock_guard guard(m_lock);
    refuseIfDamaged();
    std::vector<std::string> titles;
    const char* head =
        language == AppLanguage::english ? kSelectEnglishChaptersHead : kSelectSpanishChaptersHead;
    auto statement = prepareRead(std::string(head) + (maxPage ? kPagesUpTo : "") + kBeatOrder);
    if (!statement) return titles;
    statement->bindText(1, bookId);
    if (maxPage) statement->bindInt32(2, *maxPage);
    std::unordered_set<std::string> seen;
    while (stepRead(*statement).isRow()) {
        if (maxPage && statement->int32(0) > *maxPage) continue;
        // A chapter's beats mostly follow one another: its title is then met again at once.
        const std::string_view title = statement->textView(1);
        if (!titles.empty() && title == titles.back()) continue;
        if (seen.emplace(title).second) titles.emplace_back(title);
    }
    return titles;
}

SceneBeat ZorvaneIndex::decodeBeatRow(const SqliteStatement& row) {
    const std::optional<std::string> cue = row.optionalText(13);
    return SceneBeat{
        .id = row.text(0),
        .bookId = row.text(1),
        .chapterIndex = row.int32(2),
        .chapterTitleES = row.text(3),
        .chapterTitleEN = row.text(4),
        .pageIndex = row.int32(5),
        .beatIndex = row.int32(6),
        .speakerName = row.text(7),
        .speakerRole = row.text(8) == "character" ? SpeakerRole::character : SpeakerRole::narrator,
        .textES = row.text(9),
        .textEN = row.text(10),
        .emotionES = row.text(11),
        .emotionEN = row.text(12),
        .foleyCue = cue ? fromRawValue<FoleyCue>(*cue) : std::nullopt,
        .ambientScene = fromRawValue<AmbientSoundscape>(row.text(14))
                            .value_or(AmbientSoundscape::studyFireplace),
        .visualPanelIndex = row.int32(15),
        .isTechnical = row.int32(16) != 0,
    };
}

std::vector<SceneBeat> ZorvaneIndex::searchBeats(std::string_view query,
                                                 const std::optional<std::string>& bookId,
                                                 std::optional<std::int64_t> maxPage,
                                                 std::int64_t limit) {
    const std::string expression = ftsMatchExpression(query);
    const std::int64_t rowLimit = clampedLimit(limit);
    std::lock_guard guard(m_lock);
    refuseIfDamaged();
    if (expression.empty()) {
        if (!bookId) return {};
        return fallbackBeats(*bookId, maxPage, rowLimit);
    }

    std::string sql = kSearchHead;
    sql += kConditionMatch;
    if (bookId) {
        sql += " AND ";
        sql += kConditionBook;
    }
    if (maxPage) {
        sql += " AND ";
        sql += kConditionMaxPage;
    }
    sql += kSearchTail;

    std::vector<SceneBeat> result;
    auto statement = prepareRead(sql);
    if (!statement) return result;
    int position = 1;
    statement->bindText(position++, expression);
    if (bookId) {
        statement->bindText(position++, *bookId);
        statement->bindText(position++, *bookId);
    }
    if (maxPage) statement->bindInt64(position++, lastRowidUpToPage(*maxPage));
    statement->bindInt32(position, rowLimit);
    bool otherBookRanked = false;
    while (stepRead(*statement).isRow()) {
        SceneBeat beat = decodeBeatRow(*statement);
        if (maxPage && beat.pageIndex > *maxPage) continue;
        if (bookId && beat.bookId != *bookId) {
            otherBookRanked = true;
            continue;
        }
        result.push_back(std::move(beat));
    }
    if (otherBookRanked) return searchOneBookJoined(expression, *bookId, maxPage, rowLimit);
    return result;
}

std::vector<SceneBeat> ZorvaneIndex::searchOneBookJoined(const std::string& expression,
                                                         const std::string& bookId,
                                                         std::optional<std::int64_t> maxPage,
                                                         std::int64_t limit) {
    std::string sql = kSearchJoinedHead;
    if (maxPage) sql += kSearchJoinedMaxPage;
    sql += kSearchJoinedTail;
    return pageBoundedBeats(sql, {expression, bookId}, maxPage, limit);
}

std::vector<SceneBeat> ZorvaneIndex::fallbackBeats(const std::string& bookId,
                                                   std::optional<std::int64_t> maxPage,
                                                   std::int64_t limit) {
    return pageBoundedBeats(maxPage ? kFallbackLatestBeats : kFallbackFirstBeats, {bookId}, maxPage,
                            limit);
}

std::vector<SceneBeat> ZorvaneIndex::pageBoundedBeats(std::string_view sql,
                                                      std::initializer_list<std::string_view> texts,
                                                      std::optional<std::int64_t> maxPage,
                                                      std::int64_t limit) {
    std::vector<SceneBeat> result;
    auto statement = prepareRead(sql);
    if (!statement) return result;
    int position = 1;
    for (std::string_view text : texts) statement->bindText(position++, text);
    if (maxPage) statement->bindInt32(position++, *maxPage);
    statement->bindInt32(position, limit);
    while (stepRead(*statement).isRow()) {
        SceneBeat beat = decodeBeatRow(*statement);
        if (!maxPage || beat.pageIndex <= *maxPage) result.push_back(std::move(beat));
    }
    return result;
}

bool ZorvaneIndex::hasMatchesStrictlyAfter(std::string_view query, const std::string& bookId,
                                           std::int64_t afterPage) {
    const std::string expression = ftsMatchExpression(query);
    if (expression.empty()) return false;
    std::lock_guard guard(m_lock);
    refuseIfDamaged();
    auto statement = prepareRead(kHasMatchesAfter);
    if (!statement) return false;
    statement->bindText(1, expression);
    statement->bindInt64(2, lastRowidUpToPage(afterPage));
    statement->bindText(3, bookId);
    statement->bindText(4, bookId);
    statement->bindText(5, bookId);
    statement->bindInt32(6, afterPage);
    return stepRead(*statement).isRow();
}

std::vector<std::string> ZorvaneIndex::decodableBookIdsOrThrow() {
    std::lock_guard guard(m_lock);
    refuseIfDamaged();
    SqliteStatement statement = prepareOrThrow(kListBooks);
    std::vector<std::string> ids;
    for (;;) {
        const auto step = stepRead(statement);
        if (step.isDone()) break;
        if (!step.isRow()) throw ZorvError(kDomain, step.resultCode, m_db.lastErrorMessage());
        if (auto book = decodeStoredBook(statement.optionalText(0))) ids.push_back(book->id);
    }
    return ids;
}

void ZorvaneIndex::insertIfAbsent(const BookRecord& book, const std::vector<SceneBeat>& beats) {
    const std::string json = encodeBookRecord(book);
    std::lock_guard guard(m_lock);
    ++m_ownWrites;
    StoreCacheScope cache(m_db);
    inWriteTransaction([&] {
        // The other program may have stored it since the listing; its copy,
        // with the reader's bookmark and panels, wins.
        SqliteStatement probe = prepareOrThrow(kLoadBook);
        probe.bindText(1, book.id);
        const auto step = stepRead(probe);
        if (step.failed()) throw ZorvError(kDomain, step.resultCode, m_db.lastErrorMessage());
        if (step.isRow() && decodeStoredBook(probe.optionalText(0))) return;
        storeBookUnlocked(book, json, beats);
    });
}

bool ZorvaneIndex::allClassicsStored() {
    std::lock_guard guard(m_lock);
    refuseIfDamaged();
    for (const std::string_view id : BundledClassicsCatalog::allClassicIds) {
        const std::string key(id);
        const std::optional<BookRecord> book = loadBookUnlocked(key);
        if (!book || book->id != key) return false;
    }
    return true;
}

void ZorvaneIndex::seedBundledClassicsIfNeeded() {
    // The everyday case, a library that has them, costs two key lookups; any
    // doubt falls through to the listing, which decides as always.
    if (allClassicsStored()) return;
    const std::vector<std::string> present = decodableBookIdsOrThrow();
    for (const BundledClassic& classic : BundledClassicsCatalog::allClassics()) {
        if (std::find(present.begin(), present.end(), classic.book.id) != present.end()) continue;
        insertIfAbsent(classic.book, classic.beats);
    }
}

}  // namespace zorv
