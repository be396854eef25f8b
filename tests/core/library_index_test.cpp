/*
 * Exercises ZorvaneIndex against real SQLite databases, in memory when it is built with
 * std::nullopt and otherwise in a temporary folder. Tests write through the public methods and
 * read back through them, and go to the locked connection with plain SQL where a public read could
 * hide a stray row or where damaged rows must be planted. The later tests cover several users of
 * one file: a second index, a forked process, and siblings that read or store at the same time.
 * Each test builds its own library, so none depends on another having run.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <limits>
#include <stop_token>
#include <thread>

#include "error/zorv_error.h"
#include "library/bundled_classics_catalog.h"
#include "library/zorvane_index.h"
#include "library_test_books.h"

using namespace zorv;
using testbooks::makeBeat;
using testbooks::makeBook;
using testbooks::TempFolder;

namespace {

// Keeps the permission bits and drops the file type: a regular file's 0100600 becomes 0600. Links
// are followed, so the mode is that of the target.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Reads the bookmark from its own column, so that a test can check it apart from the value
// loadBook returns. The id must exist, since a row is expected.
std::int64_t bookmarkColumn(ZorvaneIndex& index, const std::string& id) {
    const auto db = index.lockedConnection();
    auto statement = db->prepare("SELECT current_bookmark_page FROM books WHERE id = ?;");
    EXPECT_TRUE(statement);
    statement->bindText(1, id);
    EXPECT_TRUE(statement->step().isRow());
    return statement->int32(0);
}

// The query must yield a row whose first column is a number that fits 32 bits. The connection
// stays locked until the function returns.
std::int64_t countRows(ZorvaneIndex& index, const char* sql) {
    const auto db = index.lockedConnection();
    auto statement = db->prepare(sql);
    EXPECT_TRUE(statement && statement->step().isRow());
    return statement->int32(0);
}

// The temporary that holds the lock lives to the end of the full expression, so the whole script
// runs under it.
void execute(ZorvaneIndex& index, const char* sql) { index.lockedConnection()->executeScript(sql); }

TEST(ZorvaneIndex, StoresAndLoadsABookWithNonAsciiTextInMemory) {
    ZorvaneIndex index(std::nullopt);
    EXPECT_FALSE(index.databaseURL());
    // The numbers given to makeBook are the page count, the bookmark and the time added. The half
    // second checks that the time keeps its fraction.
    BookRecord book =
        makeBook("libro-ñ", 3, 2, 1800000000.5, "Niebla en el Andén · 東京 «ñ»", "Fog / Platform");
    // The explicit length keeps the text after the NUL: six bytes for "Señal", whose ñ takes two,
    // one for the NUL and six for "oculta" make 13. Without it the string would end at "Señal".
    SceneBeat withNul = makeBeat(book.id, 1, 2, std::string("Señal\0oculta", 13), "Sign");
    withNul.foleyCue = FoleyCue::labPulse;
    withNul.speakerRole = SpeakerRole::character;
    withNul.isTechnical = true;
    const std::vector<SceneBeat> beats = {
        makeBeat(book.id, 0, 1, "Él llegó al andén 🚂 de noche.", "He came"), withNul};
    index.upsert(book, beats);

    EXPECT_EQ(index.loadBook(book.id), book);
    EXPECT_EQ(index.beats(book.id), beats);
    // The page bound is inclusive: the beat on page 1 is returned and the one on page 2 is not.
    EXPECT_EQ(index.beats(book.id, 1), std::vector<SceneBeat>{beats[0]});
    EXPECT_EQ(index.listBooks(), std::vector<BookRecord>{book});
    EXPECT_FALSE(index.loadBook("otro"));
    EXPECT_TRUE(index.beats("otro").empty());
}

TEST(ZorvaneIndex, ListsBooksInTheOrderTheyWereAdded) {
    ZorvaneIndex index(std::nullopt);
    // Added times run 30, 10, 20, so the order of the calls and the order expected differ; the
    // listing goes by the stored time.
    index.upsert(makeBook("late", 1, 1, 30.0), {});
    index.upsert(makeBook("early", 1, 1, 10.0), {});
    index.upsert(makeBook("middle", 1, 1, 20.0), {});
    std::vector<std::string> ids;
    for (const BookRecord& book : index.listBooks()) ids.push_back(book.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"early", "middle", "late"}));
}

TEST(ZorvaneIndex, UpsertReplacesEveryOldBeatAndSearchRow) {
    ZorvaneIndex index(std::nullopt);
    BookRecord book = makeBook("b", 5, 1, 1.0);
    index.upsert(book,
                 {makeBeat("b", 0, 1, "relojes antiguos"), makeBeat("b", 1, 2, "tren nocturno")});
    book.titleES = "Segunda versión";
    book.addedAtEpoch = 2.0;
    // Stored under the same book id, so this is a replacement: one new beat takes the place of
    // both old ones.
    index.upsert(book, {makeBeat("b", 5, 3, "faro lejano")});

    EXPECT_EQ(index.loadBook("b")->titleES, "Segunda versión");
    ASSERT_EQ(index.beats("b").size(), 1u);
    EXPECT_TRUE(index.searchBeats("relojes", std::nullopt, std::nullopt, 10).empty());
    EXPECT_EQ(index.searchBeats("faro", std::nullopt, std::nullopt, 10).size(), 1u);
    // Counted in the search table itself, since a leftover row for a removed beat might not show
    // up in a search.
    EXPECT_EQ(countRows(index, "SELECT count(*) FROM scene_beats_fts;"), 1);

    // An empty list is a replacement too: it clears the beats and does not mean "leave them as
    // they are".
    index.upsert(book, {});
    EXPECT_TRUE(index.beats("b").empty());
    EXPECT_TRUE(index.searchBeats("faro", std::nullopt, std::nullopt, 10).empty());
}

TEST(ZorvaneIndex, AFailingBeatLeavesThePreviousVersionWhole) {
    ZorvaneIndex index(std::nullopt);
    const BookRecord original = makeBook("b", 5, 1, 1.0);
    const std::vector<SceneBeat> originalBeats = {makeBeat("b", 0, 1, "relojes antiguos")};
    index.upsert(original, originalBeats);

    BookRecord changed = original;
    changed.titleES = "Cambiado";
    // The same beat goes in twice and so repeats its id. A valid beat precedes it in the list,
    // which gives the failed store something to undo.
    const SceneBeat twice = makeBeat("b", 7, 2, "duplicado");
    try {
        index.upsert(changed, {makeBeat("b", 1, 1, "nuevo texto"), twice, twice});
        FAIL() << "a duplicate beat id was stored";
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.domain(), "Zorvane.Index");
        EXPECT_EQ(error.code(), 19);  // SQLITE_CONSTRAINT
        EXPECT_EQ(error.description(), "Error al guardar cambios");
    }
    // Book, beats and search rows must all be the old ones: the changed title may not survive when
    // its beats were refused.
    EXPECT_EQ(index.loadBook("b"), original);
    EXPECT_EQ(index.beats("b"), originalBeats);
    EXPECT_TRUE(index.searchBeats("nuevo", std::nullopt, std::nullopt, 5).empty());
    EXPECT_EQ(index.searchBeats("relojes", std::nullopt, std::nullopt, 5).size(), 1u);
    // The lock was released on the error path.
    index.upsert(changed, {});
}

TEST(ZorvaneIndex, DeleteRemovesBookBeatsAndSearchRowsOnly) {
    ZorvaneIndex index(std::nullopt);
    index.upsert(makeBook("a", 2, 1, 1.0), {makeBeat("a", 0, 1, "faro lejano")});
    index.upsert(makeBook("b", 2, 1, 2.0), {makeBeat("b", 0, 1, "faro cercano")});
    // Removing an id that is not stored does nothing and does not throw.
    index.deleteBook("desconocido");
    index.deleteBook("a");
    EXPECT_FALSE(index.loadBook("a"));
    // One row is left of the two stored, so the deleted book's search row went with it and the
    // other book's stayed.
    EXPECT_EQ(countRows(index, "SELECT count(*) FROM scene_beats_fts;"), 1);
    EXPECT_TRUE(index.beats("a").empty());
    const auto hits = index.searchBeats("faro", std::nullopt, std::nullopt, 5);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].bookId, "b");
}

TEST(ZorvaneIndex, BookmarkIsClampedToTheBooksPages) {
    struct Case {
        std::int64_t totalPages;
        std::int64_t page;
        std::int64_t stored;
    };
    // The range is 1 to the page count, and a book of zero pages still gets 1. The page 2^40
    // guards against narrowing before clamping: its low 32 bits are all zero, so a truncated value
    // would be stored as 1 instead of 6.
    const Case cases[] = {
        {6, 0, 1}, {6, -5, 1}, {6, 4, 4}, {6, 99, 6}, {6, std::int64_t{1} << 40, 6}, {0, 3, 1},
    };
    ZorvaneIndex index(std::nullopt);
    for (const Case& c : cases) {
        index.upsert(makeBook("b", c.totalPages, 1, 1.0), {});
        index.updateBookmark("b", c.page);
        // The loaded book and the column are checked separately, because both have to carry the
        // clamped page.
        EXPECT_EQ(index.loadBook("b")->currentBookmarkPage, c.stored) << c.page;
        EXPECT_EQ(bookmarkColumn(index, "b"), c.stored) << c.page;
    }
    // An unknown id is ignored, and no row is created for it.
    index.updateBookmark("desconocido", 3);
    EXPECT_FALSE(index.loadBook("desconocido"));
}

TEST(ZorvaneIndex, PanelsGrowToFourThenTheLastIsReplaced) {
    ZorvaneIndex index(std::nullopt);
    BookRecord book = BundledClassicsCatalog::sherlockClassic().book;
    index.upsert(book, {});
    // Copies the classic's first panel and changes only the id, which is what the checks below
    // tell panels apart by.
    auto panel = [](const std::string& id) {
        VisualPanelItem item = BundledClassicsCatalog::sherlockClassic().book.panels[0];
        item.id = id;
        return item;
    };
    // The classic comes with three panels, so the first one added takes the fourth place. The
    // second finds four and replaces the one at index 3, leaving index 2 as it was.
    index.appendVisualPanel(book.id, panel("take-1"));
    auto panels = index.loadBook(book.id)->panels;
    ASSERT_EQ(panels.size(), 4u);
    EXPECT_EQ(panels[3].id, "take-1");
    index.appendVisualPanel(book.id, panel("take-2"));
    panels = index.loadBook(book.id)->panels;
    ASSERT_EQ(panels.size(), 4u);
    EXPECT_EQ(panels[2].id, book.panels[2].id);
    EXPECT_EQ(panels[3].id, "take-2");
    EXPECT_EQ(bookmarkColumn(index, book.id), 2);
    // Adding a panel to a book that is not stored must not throw.
    index.appendVisualPanel("desconocido", panel("x"));
}

TEST(ZorvaneIndex, OnDiskFilesAreOwnerOnlyAndSurviveReopening) {
    TempFolder temp;
    const auto url = ZorvaneIndex::defaultDatabaseURL(temp.path() / "home");
    EXPECT_EQ(url, temp.path() / "home/.local/share/Zorvane/library.sqlite");
    {
        ZorvaneIndex index(url);
        EXPECT_EQ(index.databaseURL(), url);
        index.upsert(makeBook("b", 2, 1, 1.0), {makeBeat("b", 0, 1, "faro")});
        ZorvaneIndex second(url);  // the other program, at the same time
        EXPECT_EQ(second.listBooks().size(), 1u);
        // Checked while both indexes are open, because SQLite normally removes the -wal and -shm
        // files when the last connection closes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            EXPECT_EQ(modeOf(url.string() + suffix), 0600u) << suffix;
        }
        // Climbs from the library's folder to the temporary root, which is left out: Zorvane,
        // share, .local and home must each be closed to other users.
        for (auto folder = url.parent_path(); folder != temp.path();
             folder = folder.parent_path()) {
            EXPECT_EQ(modeOf(folder), 0700u) << folder;
        }
    }
    // Both earlier indexes are closed by now, so the beat has to come from the file.
    ZorvaneIndex reopened(url);
    EXPECT_EQ(reopened.beats("b").size(), 1u);
}

TEST(ZorvaneIndex, ExistingWideOpenFilesAreRestrictedBeforeUse) {
    TempFolder temp;
    const auto url = temp.path() / "library.sqlite";
    { ZorvaneIndex index(url); }
    // Append mode creates a side file that is absent and leaves the content of an existing library
    // alone. All three files are then opened to other users before the index sees them.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::ofstream(url.string() + suffix, std::ios::app).flush();
        ::chmod((url.string() + suffix).c_str(), 0644);
    }
    ZorvaneIndex index(url);
    // A write makes SQLite use its side files, so the modes below are those of files in use.
    index.upsert(makeBook("b", 1, 1, 1.0), {});
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_EQ(modeOf(url.string() + suffix), 0600u) << suffix;
}

TEST(ZorvaneIndex, RelativePathsAreMadeAbsolute) {
    TempFolder temp;
    const auto previous = std::filesystem::current_path();
    // The index gets a relative name, so the working directory decides where its file belongs.
    std::filesystem::current_path(temp.path());
    {
        // Would be read as a URI if handed to SQLite as it stands.
        ZorvaneIndex index(std::filesystem::path("file:biblioteca.sqlite"));
        ASSERT_TRUE(index.databaseURL());
        EXPECT_TRUE(index.databaseURL()->is_absolute());
    }
    // The prefix is part of the file's name. Read as a URI, the same text would have named
    // "biblioteca.sqlite".
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "file:biblioteca.sqlite"));
    std::filesystem::current_path(previous);
}

TEST(ZorvaneIndex, AFolderThatCannotBeCreatedThrowsTheFileSystemError) {
    TempFolder temp;
    // A plain file stands where a folder is needed, so the folders below it cannot be made.
    std::ofstream(temp.path() / "plain-file") << "x";
    EXPECT_THROW(ZorvaneIndex(temp.path() / "plain-file/Zorvane/library.sqlite"),
                 std::filesystem::filesystem_error);
}

TEST(ZorvaneIndex, AFileThatIsNotADatabaseIsRefused) {
    TempFolder temp;
    const auto url = temp.path() / "library.sqlite";
    // Long enough to hold a database header but without SQLite's signature. The temporary stream
    // closes at the end of the statement, so the bytes are in the file before the index opens it.
    std::ofstream(url) << std::string(4096, 'Z');
    try {
        ZorvaneIndex index(url);
        FAIL() << "opened";
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.domain(), "Zorvane.Index");
        EXPECT_EQ(error.code(), 26);  // SQLITE_NOTADB
        EXPECT_EQ(error.description(), "file is not a database");
    }
}

TEST(ZorvaneIndex, ALibraryFileThatIsNotARegularFileIsRefusedUntouched) {
    TempFolder temp;
    struct stat devNull {};
    // Keeps the device's mode for the end of the test: restricting a library's permissions must
    // not reach /dev/null through the link.
    ASSERT_EQ(::stat("/dev/null", &devNull), 0);
    const auto fifo = temp.path() / "fifo.sqlite";
    // Opening a FIFO just for reading waits for a writer, so an index that tried it before
    // checking the file's type could hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/null", temp.path() / "null.sqlite");
    std::filesystem::create_symlink(fifo, temp.path() / "link-to-fifo.sqlite");
    std::filesystem::create_directory(temp.path() / "folder.sqlite");
    for (const char* name :
         {"fifo.sqlite", "null.sqlite", "link-to-fifo.sqlite", "folder.sqlite"}) {
        SCOPED_TRACE(name);
        const auto url = temp.path() / name;
        struct stat before {};
        // stat follows links, so for the two links this is the state of the device and of the FIFO
        // behind them.
        ASSERT_EQ(::stat(url.c_str(), &before), 0);
        EXPECT_THROW(ZorvaneIndex{url}, std::filesystem::filesystem_error);
        struct stat after {};
        ASSERT_EQ(::stat(url.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // The same inode shows that the refused file was not replaced by a new one.
        EXPECT_EQ(after.st_ino, before.st_ino);
        // No side file may be left next to a file that was refused.
        EXPECT_FALSE(std::filesystem::exists(url.string() + "-wal"));
    }
    struct stat after {};
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_mode, devNull.st_mode);
    // A link to a regular file, or to none yet, is a library like any other.
    std::filesystem::create_symlink(temp.path() / "real.sqlite", temp.path() / "link.sqlite");
    // The link's target does not exist yet; opening the library creates it and keeps the link.
    ZorvaneIndex linked(temp.path() / "link.sqlite");
    linked.upsert(makeBook("b", 1, 1, 1.0), {});
    EXPECT_TRUE(std::filesystem::is_symlink(temp.path() / "link.sqlite"));
    // The restriction applies to the target, which holds the data.
    EXPECT_EQ(modeOf(temp.path() / "real.sqlite"), 0600u);
}

TEST(ZorvaneIndex, ListingFollowsEveryWriterOfTheFile) {
    TempFolder temp;
    const auto url = temp.path() / "library.sqlite";
    ZorvaneIndex reader(url);
    ZorvaneIndex other(url);  // the other program
    // Lists through the reader alone, as "id:bookmark", so that a changed bookmark shows as well
    // as an added or removed book.
    const auto ids = [&] {
        std::vector<std::string> out;
        for (const BookRecord& book : reader.listBooks())
            out.push_back(book.id + ":" + std::to_string(book.currentBookmarkPage));
        return out;
    };
    EXPECT_TRUE(ids().empty());
    other.upsert(makeBook("a", 9, 1, 1.0), {});
    EXPECT_EQ(ids(), std::vector<std::string>{"a:1"});
    // Asked again with no write in between: the repeated answer must be the same.
    EXPECT_EQ(ids(), std::vector<std::string>{"a:1"});
    other.updateBookmark("a", 4);
    EXPECT_EQ(ids(), std::vector<std::string>{"a:4"});
    // From here the reader writes too, so its listing must follow its own changes as well as the
    // other connection's.
    reader.upsert(makeBook("b", 9, 2, 2.0), {});
    EXPECT_EQ(ids(), (std::vector<std::string>{"a:4", "b:2"}));
    reader.updateBookmark("b", 3);
    EXPECT_EQ(ids(), (std::vector<std::string>{"a:4", "b:3"}));
    // Deletes with plain SQL on the reader's own connection, so the listing cannot depend on
    // deleteBook having been called.
    reader.lockedConnection()->executeScript("DELETE FROM books WHERE id = 'a';");
    EXPECT_EQ(ids(), std::vector<std::string>{"b:3"});
    other.deleteBook("b");
    EXPECT_TRUE(ids().empty());
}

TEST(ZorvaneIndex, ADamagedSchemaIsRefusedOrFailsItsWritesNotACrash) {
    TempFolder temp;
    const auto beatsDamaged = temp.path() / "beats.sqlite";
    {
        SqliteConnection raw(beatsDamaged.string());
        // A beats table that lacks book_id makes the opening itself fail, with SQLite's own
        // message.
        raw.executeScript("CREATE TABLE scene_beats (id TEXT);");
    }
    try {
        ZorvaneIndex index(beatsDamaged);
        FAIL() << "opened";
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.code(), 1);
        EXPECT_EQ(error.description(), "no such column: book_id");
    }

    const auto booksDamaged = temp.path() / "books.sqlite";
    {
        SqliteConnection raw(booksDamaged.string());
        // Here the table has its key and none of the other columns. The library opens and its
        // reads come back empty, but a store throws, so a write is not lost in silence.
        raw.executeScript("CREATE TABLE books (id TEXT PRIMARY KEY);");
    }
    ZorvaneIndex index(booksDamaged);
    EXPECT_TRUE(index.listBooks().empty());
    EXPECT_FALSE(index.loadBook("b"));
    try {
        index.upsert(makeBook("b", 1, 1, 1.0), {});
        FAIL() << "stored";
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.code(), 3);
        EXPECT_EQ(error.description(), "Error al preparar operación");
    }
    // A listing that fails is never mistaken for an empty library.
    EXPECT_THROW(index.seedBundledClassicsIfNeeded(), ZorvError);
    // The failed seeding left no beats of this classic behind.
    EXPECT_TRUE(index.beats("classic-sherlock-anden").empty());
}

TEST(ZorvaneIndex, DamagedRowsAreSkippedOrReadWithDefaults) {
    ZorvaneIndex index(std::nullopt);
    index.upsert(makeBook("good", 1, 1, 2.0), {});
    // One book row is valid JSON that lacks required fields and the other is not JSON; both are
    // skipped, and the sound book is still listed. The beat row is kept although several of its
    // values have the wrong type or an unknown name.
    execute(index,
            "INSERT INTO books VALUES ('bad', '{\"id\":\"bad\"}', 1, 1.0);"
            "INSERT INTO books VALUES ('worse', 'not json', 1, 1.5);"
            "INSERT INTO scene_beats VALUES ('x', 'good', 'seven', '', 'cap', 8589934592, 0, 'N', "
            "'villain', "
            "'texto', 'text', 'e', 'e', 'thunder', 'space', 1, 'yes');");
    const auto books = index.listBooks();
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books[0].id, "good");
    EXPECT_FALSE(index.loadBook("bad"));

    const auto beats = index.beats("good");
    ASSERT_EQ(beats.size(), 1u);
    // Text where a number belongs reads as 0.
    EXPECT_EQ(beats[0].chapterIndex, 0);
    EXPECT_EQ(beats[0].chapterTitleES, "");
    // The stored page is 8589934592, or 2^33. It is held at the largest 32-bit value, 2147483647,
    // where dropping the high bits would have given 0.
    EXPECT_EQ(beats[0].pageIndex, std::numeric_limits<std::int32_t>::max());
    // Unknown names fall back by field: "villain" becomes the narrator, "thunder" no cue, and
    // "space" the fireplace study.
    EXPECT_EQ(beats[0].speakerRole, SpeakerRole::narrator);
    EXPECT_FALSE(beats[0].foleyCue);
    EXPECT_EQ(beats[0].ambientScene, AmbientSoundscape::studyFireplace);
    // The stored page lies far past the bound of 5, so the damaged beat is left out of a bounded
    // read.
    EXPECT_TRUE(index.beats("good", 5).empty());
}

// Both programs write the same file at once: the busy timeout and the write
// transactions make every write wait its turn instead of being lost.
TEST(ZorvaneIndex, TwoProcessesWritingAtOnceLoseNothing) {
    TempFolder temp;
    const auto url = temp.path() / "library.sqlite";
    constexpr int kBooksEach = 20;
    {
        ZorvaneIndex index(url);
        // Both processes add panels to this one book, so their writes meet on a single row. The
        // index closes with the block, before the fork, because an SQLite connection must not be
        // carried into a child process.
        index.upsert(makeBook("shared", 100, 1, 0.5), {});
    }
    // Runs once in each process and opens its own index there. The prefix keeps the two sets of
    // ids apart, so a missing book or beat can be traced to the process that wrote it.
    auto writeMany = [&](const std::string& prefix) {
        ZorvaneIndex index(url);
        for (int i = 0; i < kBooksEach; ++i) {
            const std::string id = prefix + std::to_string(i);
            std::vector<SceneBeat> beats;
            for (int b = 0; b < 50; ++b)
                beats.push_back(makeBeat(id, b, 1 + b / 10, "texto compartido"));
            index.upsert(makeBook(id, 5, 1, 1.0 + i), beats);
            index.updateBookmark(id, 4);
            VisualPanelItem panel = BundledClassicsCatalog::sherlockClassic().book.panels[0];
            panel.id = id;
            index.appendVisualPanel("shared", panel);
        }
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs neither the rest of the test nor destructors such
    // as that of the temporary folder the parent still uses. An exception in the child becomes
    // exit status 1, which the parent checks.
    if (child == 0) {
        try {
            writeMany("child-");
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    writeMany("parent-");
    int status = 0;
    // The counts below are valid only after the child has ended.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    ZorvaneIndex index(url);
    // Twenty books from each process and the shared one make 41.
    EXPECT_EQ(index.listBooks().size(), 2u * kBooksEach + 1);
    for (const std::string prefix : {"child-", "parent-"}) {
        for (int i = 0; i < kBooksEach; ++i) {
            const std::string id = prefix + std::to_string(i);
            // Every book was stored with bookmark 1 and then moved to 4, so a 1 here would be a
            // lost update.
            EXPECT_EQ(index.loadBook(id)->currentBookmarkPage, 4) << id;
            EXPECT_EQ(index.beats(id).size(), 50u) << id;
        }
    }
    // Forty panels were added in all, and the limit of four held across both processes.
    EXPECT_EQ(index.loadBook("shared")->panels.size(), 4u);
}

// A book read where a wait matters: whole when it fits the budget (beats counted,
// text bytes of both languages summed), else not at all.
TEST(ZorvaneIndex, BeatsWithinTheirBudgetAreReadAndPastItNone) {
    ZorvaneIndex index(std::nullopt);
    // Six bytes of text a beat: "niño" is five, "x" one.
    std::vector<SceneBeat> beats{makeBeat("a", 2, 2, "niño", "x"), makeBeat("a", 0, 1, "niño", "x"),
                                 makeBeat("a", 1, 1, "niño", "x")};
    index.upsert(makeBook("a", 2, 1, 1.0), beats);
    index.upsert(makeBook("empty", 1, 1, 2.0), {});
    struct Case {
        std::string book;
        ZorvaneIndex::BeatBudget budget;
        bool fits;
    };
    // Three beats of six bytes come to 18, so {3, 18} fits exactly, while one beat or one byte
    // less does not. A book without beats fits a budget of zero, and so does an unknown one.
    const Case cases[] = {
        {"a", {3, 18}, true},     {"a", {2, 18}, false},   {"a", {3, 17}, false},
        {"a", {100, 1000}, true}, {"empty", {0, 0}, true}, {"unknown", {0, 0}, true},
        {"a", {0, 1000}, false},
    };
    for (const Case& c : cases) {
        // No value means over budget; an empty list means that there was nothing to read.
        const auto read = index.beatsWithin(c.book, c.budget);
        ASSERT_EQ(read.has_value(), c.fits)
            << c.book << " " << c.budget.beats << " " << c.budget.textBytes;
        if (read) {
            EXPECT_EQ(*read, index.beats(c.book)) << c.book;
        }
    }
    ASSERT_EQ(index.beats("a").size(), 3u);
    EXPECT_EQ(index.beats("a")[2].beatIndex, 2);
}

// The bounded reads against the whole read they stand for, on a book stored out of
// order, with pages without beats, beats sharing a page and number (kept in the order
// stored), and a chapter that comes back: every bound, from before the first page to
// past the last, and none.
TEST(ZorvaneIndex, LastBeatsAndChapterTitlesAreTheWholeReadsEnd) {
    ZorvaneIndex index(std::nullopt);
    std::vector<SceneBeat> beats;
    // Indexed by page / 4: pages 2 and 3 are "Uno", 4 to 7 "Dos", 8 to 11 "Uno" again and 12
    // "Tres".
    const char* chapters[] = {"Uno", "Dos", "Uno", "Tres"};
    for (int page = 12; page >= 2; --page) {
        // Pages 5 and 10 stay without beats, so some bounds fall on a page that has none.
        if (page % 5 == 0) continue;
        for (int k = 0; k < 3; ++k) {
            const int n = page * 3 + k;
            // Pages 4 and 8 hold three beats numbered alike.
            SceneBeat beat = makeBeat("g", page % 4 == 0 ? 1 : n, page, "t" + std::to_string(n),
                                      "e" + std::to_string(n), chapters[page / 4],
                                      std::string("C") + chapters[page / 4]);
            // The id comes from n, which is unique in the book, so beats that share a page and a
            // number still have different ids.
            beat.id = "g-" + std::to_string(n);
            beats.push_back(beat);
        }
    }
    index.upsert(makeBook("g", 12, 1, 1.0), beats);
    // A second book with a chapter of its own would show up in the results if a read did not keep
    // to its book.
    index.upsert(makeBook("other", 3, 1, 2.0), {makeBeat("other", 0, 1, "otro", "x", "Otro")});
    const std::optional<std::int64_t> bounds[] = {std::nullopt, -3, 0,  1,   2, 4, 5, 6, 8,
                                                  11,           12, 13, 1000};
    for (const std::optional<std::int64_t>& bound : bounds) {
        const std::vector<SceneBeat> whole = index.beats("g", bound);
        const std::string label = bound ? std::to_string(*bound) : "none";
        for (std::size_t count : {0u, 1u, 2u, 5u, 100u}) {
            // Compares before subtracting, since the sizes are unsigned. With three beats, a count
            // of 2 starts at 1 and a count of 5 starts at 0, which is the whole list.
            const std::size_t start = whole.size() > count ? whole.size() - count : 0;
            const std::vector<SceneBeat> end(whole.begin() + static_cast<std::ptrdiff_t>(start),
                                             whole.end());
            EXPECT_EQ(index.lastBeats("g", bound, count), end) << label << " " << count;
        }
        for (AppLanguage language : {AppLanguage::spanish, AppLanguage::english}) {
            std::vector<std::string> titles;
            for (const SceneBeat& beat : whole) {
                const std::string title = beat.chapterTitle(language);
                // Keeps a title only where it first appears, so a chapter that returns is not
                // listed twice.
                if (std::find(titles.begin(), titles.end(), title) == titles.end())
                    titles.push_back(title);
            }
            EXPECT_EQ(index.chapterTitles("g", bound, language), titles) << label;
        }
    }
    // Spelled out as well, so that this does not rest only on the list computed above: the second
    // "Uno" adds nothing.
    EXPECT_EQ(index.chapterTitles("g", std::nullopt, AppLanguage::spanish),
              (std::vector<std::string>{"Uno", "Dos", "Tres"}));
    EXPECT_TRUE(index.lastBeats("unknown", std::nullopt, 2).empty());
    EXPECT_TRUE(index.chapterTitles("unknown", 3, AppLanguage::english).empty());
}

// A large book read on a thread of its own: in shares of its pages on siblings of a
// file library, or on the one connection of an in-memory library; the same list as
// beats() gives, in page, then beat order, pages shared by several beats included.
TEST(ZorvaneIndex, BeatsReadAsideAreTheBookInOrderAndStopWhenAsked) {
    TempFolder temp;
    ZorvaneIndex file(temp.path() / "library.sqlite");
    ZorvaneIndex memory(std::nullopt);
    std::vector<SceneBeat> beats;
    // Seven beats to a page, stored last to first: beat 999 falls on page 1 + 142 = 143, the
    // book's last, which holds only six.
    for (int i = 999; i >= 0; --i)
        beats.push_back(makeBeat("big", i, 1 + i / 7, "t" + std::to_string(i)));
    for (ZorvaneIndex* index : {&file, &memory}) {
        // Books stored before and after the large one, so a share that reached beyond its own book
        // would bring in their beats.
        index->upsert(makeBook("small", 1, 1, 1.0), {makeBeat("small", 0, 1, "antes")});
        index->upsert(makeBook("big", 143, 1, 2.0), beats);
        index->upsert(makeBook("after", 1, 1, 3.0), {makeBeat("after", 0, 1, "después")});
        const std::optional<std::vector<SceneBeat>> aside = index->beatsAside("big", {});
        ASSERT_TRUE(aside);
        ASSERT_EQ(aside->size(), 1000u);
        EXPECT_EQ(*aside, index->beats("big"));
        // Checks the order without relying on beats(): each beat's number must equal its place in
        // the list.
        for (std::size_t i = 0; i < aside->size(); ++i)
            ASSERT_EQ((*aside)[i].beatIndex, static_cast<std::int64_t>(i));
        // An unknown book gives an empty list, whereas a read that was stopped gives no value.
        EXPECT_EQ(index->beatsAside("unknown", {}), std::vector<SceneBeat>());
        std::stop_source stopped;
        // The stop is requested before the call, so the result does not depend on timing.
        stopped.request_stop();
        EXPECT_FALSE(index->beatsAside("big", stopped.get_token()));
    }
    EXPECT_TRUE(file.openSibling());
    // An in-memory library has no file on which a second connection could be opened.
    EXPECT_FALSE(memory.openSibling());
}

// A sibling's write and this index's reads: a read completes while the sibling's store
// is held open inside its transaction, and sees the file as it was before it.
TEST(ZorvaneIndex, ReadsGoOnWhileASiblingStores) {
    TempFolder temp;
    ZorvaneIndex index(temp.path() / "library.sqlite");
    index.upsert(makeBook("a", 1, 1, 1.0), {makeBeat("a", 0, 1, "primero")});
    std::unique_ptr<ZorvaneIndex> sibling = index.openSibling();
    ASSERT_TRUE(sibling);
    // Shared by the committing thread and the test: the hook announces itself through reached,
    // waits on released and sets over when its wait ends. The member release must stand before
    // released, whose initializer takes its future from it.
    struct Hold {
        std::promise<void> reached;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> over{false};
    } hold;
    // SQLite calls this hook on the storing thread just before a commit takes effect, which keeps
    // the transaction open for as long as the hook waits. The lambda captures nothing, as a C
    // callback requires, and gets its state through the pointer.
    sqlite3_commit_hook(
        sibling->lockedConnection()->handle(),
        [](void* data) {
            auto& held = *static_cast<Hold*>(data);
            // A promise can be set only once, so the sibling may commit only once while this hook
            // is in place.
            held.reached.set_value();
            // Bounded, so that a read that waits for the store fails the test instead of
            // hanging it.
            held.released.wait_for(std::chrono::seconds(30));
            held.over = true;
            // Zero lets the commit go ahead; any other value would turn it into a rollback.
            return 0;
        },
        &hold);
    // The async policy matters: a deferred task would not start until get(), and the wait for
    // reached would never end. The future is declared after hold and is therefore destroyed first,
    // so the hook's state outlives the thread.
    std::future<void> store = std::async(std::launch::async, [&] {
        sibling->upsert(makeBook("b", 1, 1, 2.0), {makeBeat("b", 0, 1, "segundo")});
    });
    // The reads start only once the sibling is inside its commit with its rows already written.
    hold.reached.get_future().wait();
    const std::vector<BookRecord> books = index.listBooks();
    const std::vector<SceneBeat> beats = index.beats("a");
    // Taken before the release, after which the hook may set the flag at any moment.
    const bool storeStillHeld = !hold.over;
    hold.release.set_value();
    // Waits for the store to finish and rethrows its exception, if it had one.
    store.get();
    EXPECT_TRUE(storeStillHeld);
    // The book being stored was not yet committed, so the read saw only the first.
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books[0].id, "a");
    EXPECT_EQ(beats.size(), 1u);
    // With the commit complete, the same index sees the sibling's book and its beat.
    EXPECT_EQ(index.listBooks().size(), 2u);
    EXPECT_EQ(index.beats("b").size(), 1u);
}

}  // namespace
