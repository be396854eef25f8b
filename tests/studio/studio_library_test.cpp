#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <string_view>
#include <thread>

#include "studio_test_support.h"
#include "support/text_rows_read.h"

namespace zorv::studiotest {
namespace {

using namespace std::chrono_literals;

bool isListed(const ZorvaneViewModel& vm, const std::string& id) {
    return std::any_of(vm.books().begin(), vm.books().end(),
                       [&](const BookRecord& book) { return book.id == id; });
}

// Returns a reference, so a caller that needs the record after the list has changed must copy it,
// as the first undo test does. An unknown id throws, which GoogleTest reports as a failure of the
// running test.
const BookRecord& listed(const ZorvaneViewModel& vm, const std::string& id) {
    for (const BookRecord& book : vm.books()) {
        if (book.id == id) return book;
    }
    throw std::runtime_error("not listed: " + id);
}

TEST(Bookmark, PageIsClampedStoredPatchedAndMovesTheActiveBeat) {
    struct Case {
        std::int64_t asked;
        std::int64_t stored;
        std::optional<std::string> active;  // none: stays as it was ("a-b1")
    };
    // Book "a" has 5 pages and opens at page 3 with a-b1 active. Requests of 0 and -4 become 1,
    // and 99 becomes 5. Page 2 is stored as asked but leaves a-b1 active.
    const Case cases[] = {
        {0, 1, "a-b0"}, {-4, 1, "a-b0"}, {2, 2, std::nullopt}, {99, 5, "a-b3"}, {5, 5, "a-b3"}};
    for (const Case& c : cases) {
        Studio studio(threeBooks());
        ZorvaneViewModel& vm = *studio.vm;
        int bookAnnouncements = 0;
        // Connected after the Studio is built, so announcements made while the library was loading
        // are not counted.
        QObject::connect(&vm, &ZorvaneViewModel::booksWillChange,
                         [&](const auto&) { ++bookAnnouncements; });
        vm.setBookmarkPage(c.asked);
        EXPECT_EQ(vm.index().loadBook("a")->currentBookmarkPage, c.stored) << c.asked;
        EXPECT_EQ(listed(vm, "a").currentBookmarkPage, c.stored) << c.asked;
        EXPECT_EQ(bookAnnouncements, 1) << "patched in place, not reloaded";
        EXPECT_EQ(vm.activeBeatId(), c.active.value_or("a-b1")) << c.asked;
        // The scene follows the active beat. For page 2 the beat stays the same, so the last scene
        // still shows page 3 although the bookmark is now 2.
        EXPECT_EQ(studio.room->snapshots.back().pageIndex, c.active ? c.stored : 3) << c.asked;
    }
}

// Twelve pages and two beats differ from the 5 pages and 4 beats of book "a", so the tests can
// tell an imported book from one that was there before.
IngestionSuccess importedBook(const std::string& id, double elapsedMs) {
    BookRecord book = makeBook(id, 12, 1, 9000);
    return IngestionSuccess{book, {makeBeat(id, 0, 1), makeBeat(id, 1, 2)}, elapsedMs};
}

// Replaces the ingestion with a function that ignores the path. It is called on the import's
// thread, so whatever it captures by reference must live until the import has finished.
Studio::Options importing(std::function<BookIngestionOutcome()> outcome) {
    Studio::Options options = threeBooks(true);
    options.ingest = [outcome](const std::filesystem::path&) { return outcome(); };
    return options;
}

// ASSERT_TRUE leaves just this helper, not the test that called it: after a timeout the failure is
// recorded and the caller's checks still run.
void waitForImport(ZorvaneViewModel& vm) {
    ASSERT_TRUE(pumpUntil([&] { return !vm.isImporting(); }));
}

TEST(Import, SuccessStoresSelectsAndReportsPagesAndMilliseconds) {
    struct Case {
        double elapsedMs;
        AppLanguage language;
        std::string banner;
    };
    // Times are rounded to one decimal with a point and no grouping: 3.14159 gives 3.1, 0.04 gives
    // 0.0 and 1234.56 gives 1234.6. The 12 pages come from importedBook.
    const Case cases[] = {
        {3.14159, AppLanguage::spanish, "Libro «Libro n» importado (12 págs. en 3.1 ms)."},
        {0.04, AppLanguage::spanish, "Libro «Libro n» importado (12 págs. en 0.0 ms)."},
        {1234.56, AppLanguage::english, "Imported «Book n» (12 pgs in 1234.6 ms)."},
    };
    for (const Case& c : cases) {
        Studio studio(importing([&] { return importedBook("n", c.elapsedMs); }));
        ZorvaneViewModel& vm = *studio.vm;
        vm.setLanguage(c.language);
        vm.importBook("/tmp/n.txt");
        waitForImport(vm);
        EXPECT_EQ(vm.books().size(), 4u);
        EXPECT_EQ(vm.selectedBookId(), "n");
        EXPECT_EQ(vm.currentBeats().size(), 2u);
        EXPECT_EQ(vm.statusBanner(), c.banner);
    }
}

TEST(Import, RunsOffTheMainThreadAndSaysSoMeanwhile) {
    std::promise<void> release;
    // Shared because the lambda is stored in a std::function, which needs a copyable callable, and
    // a plain std::future can only be moved.
    std::shared_future<void> released = release.get_future().share();
    Studio studio(importing([released] {
        released.wait();
        return importedBook("n", 1.0);
    }));
    ZorvaneViewModel& vm = *studio.vm;
    // The ingestion is blocked until release is set, so this call can return only if the work runs
    // on another thread. On the main thread the test would hang here.
    vm.importBook("/libros/Mi libro.pdf");
    EXPECT_EQ(vm.statusBanner(), "Importando «Mi libro.pdf»…");
    EXPECT_TRUE(vm.isImporting());
    pumpFor(20ms);
    EXPECT_EQ(vm.books().size(), 3u);  // nothing applied while the ingestion runs
    release.set_value();
    waitForImport(vm);
    EXPECT_EQ(vm.selectedBookId(), "n");
}

// The write runs on the import's thread: while it lasts the window serves its events and
// shows the library as it was, still importing; once it is done the book is listed and
// selected with exactly the beats the library holds.
TEST(Import, StoresOffTheMainThreadAndShowsTheBookOnceStored) {
    Studio::Options options = threeBooks();
    options.ingest = [](const std::filesystem::path&) {
        return BookIngestionOutcome(importedBook("n", 1.0));
    };
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    // Each write of a book row tells its thread; one off the main thread waits there,
    // inside the store, until the test has looked at the window.
    struct Writes {
        std::thread::id main = std::this_thread::get_id();
        std::atomic<bool> onMain{false};
        std::atomic<bool> offMain{false};
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
    } writes;
    sqlite3* db = vm.index().lockedConnection()->handle();
    sqlite3_update_hook(
        db,
        [](void* data, int, const char*, const char* table, sqlite3_int64) {
            auto& seen = *static_cast<Writes*>(data);
            if (std::string_view(table) != "books") return;
            if (std::this_thread::get_id() == seen.main) {
                seen.onMain = true;
                return;
            }
            seen.offMain = true;
            seen.released.wait();
        },
        &writes);
    vm.importBook("/tmp/n.txt");
    ASSERT_TRUE(pumpUntil([&] { return writes.offMain || writes.onMain; }));
    EXPECT_FALSE(writes.onMain);
    if (writes.offMain) {
        bool served = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { served = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(pumpUntil([&] { return served; }));
        EXPECT_TRUE(vm.isImporting());
        EXPECT_EQ(vm.statusBanner(), "Importando «n.txt»…");
        EXPECT_EQ(vm.books().size(), 3u);
        EXPECT_EQ(vm.selectedBookId(), "a");
        writes.release.set_value();
    }
    waitForImport(vm);
    sqlite3_update_hook(db, nullptr, nullptr);
    EXPECT_EQ(vm.books().size(), 4u);
    EXPECT_EQ(vm.selectedBookId(), "n");
    EXPECT_EQ(vm.statusBanner(), "Libro «Libro n» importado (12 págs. en 1.0 ms).");
    EXPECT_TRUE(vm.currentBeats() == vm.index().beats("n"));
    EXPECT_EQ(vm.currentBeats().size(), 2u);
}

// Holds the store of every connection opened from now on (the import's own) at its
// commit, inside its transaction, until released. A store left held goes on by itself
// after ten seconds, so a main thread that waits for it fails the test, not hangs it.
class HeldStores {
public:
    HeldStores() {
        s_held = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&holdCommits));
    }
    ~HeldStores() {
        release();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&holdCommits));
        s_held = nullptr;
    }
    bool waitUntilHeld() const {
        return pumpUntil([this] { return m_reached.load(); });
    }
    bool stillHeld() const { return !m_over; }
    void release() {
        if (!std::exchange(m_releasedOnce, true)) m_release.set_value();
    }

private:
    static int holdCommits(sqlite3* db, char**, const sqlite3_api_routines*) {
        sqlite3_commit_hook(db, &onCommit, nullptr);
        return SQLITE_OK;
    }
    static int onCommit(void*) {
        if (HeldStores* held = s_held) {
            held->m_reached = true;
            held->m_released.wait_for(std::chrono::seconds(10));
            held->m_over = true;
        }
        return 0;  // the commit goes on
    }
    static inline HeldStores* s_held = nullptr;
    std::atomic<bool> m_reached{false};
    std::atomic<bool> m_over{false};
    bool m_releasedOnce = false;
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
};

const char* const kStoreUnderWay =
    "Se está guardando un libro importado: inténtalo de nuevo cuando termine.";

// A file library is written on the import's own connection: while its store is held
// open inside its transaction the main thread reads on (a book tab, a question) and
// sees the library as it was. Its writes never wait for the store and nothing is lost:
// a bookmark move shows at once and is written once the store ends; a removal and a new
// take are refused with a word and change nothing.
TEST(Import, TheMainThreadReadsOnWhileAFileLibraryStores) {
    Studio studio(importing([] { return importedBook("n", 1.0); }));
    ZorvaneViewModel& vm = *studio.vm;
    HeldStores held;
    vm.importBook("/tmp/n.txt");
    ASSERT_TRUE(held.waitUntilHeld());
    EXPECT_TRUE(vm.isStoringImport());
    vm.selectBook("c");
    EXPECT_EQ(vm.currentBeats().size(), 2u);
    vm.submitQuestion("¿Qué pasa en la página uno?");
    EXPECT_EQ(vm.dialogueHistory().size(), 1u);
    EXPECT_EQ(vm.index().listBooks().size(), 3u);  // nothing half-stored
    vm.setBookmarkPage(2);
    EXPECT_EQ(listed(vm, "c").currentBookmarkPage, 2);
    EXPECT_EQ(vm.index().loadBook("c")->currentBookmarkPage, 1);
    const std::size_t panels = listed(vm, "c").panels.size();
    vm.requestNewTakeWithAnchor();
    EXPECT_EQ(vm.statusBanner(), kStoreUnderWay);
    vm.setStatusBanner(std::nullopt);
    vm.removeBook(listed(vm, "a"));
    EXPECT_EQ(vm.statusBanner(), kStoreUnderWay);
    EXPECT_EQ(vm.books().size(), 3u);
    EXPECT_FALSE(vm.undoEntry());
    EXPECT_EQ(vm.selectedBookId(), "c");
    EXPECT_TRUE(held.stillHeld());
    held.release();
    waitForImport(vm);
    EXPECT_EQ(vm.index().loadBook("c")->currentBookmarkPage, 2);
    EXPECT_EQ(listed(vm, "c").currentBookmarkPage, 2);
    EXPECT_EQ(vm.index().loadBook("c")->panels.size(), panels);
    EXPECT_EQ(vm.index().listBooks().size(), 4u);
    EXPECT_TRUE(vm.index().loadBook("a"));
    EXPECT_EQ(vm.selectedBookId(), "n");
}

// An undo pressed while an import stores is done once the store ends, and its offer
// stays open until then, however long the store takes.
TEST(Import, AnUndoDuringAStoreIsDoneOnceTheStoreEnds) {
    Studio::Options options = importing([] { return importedBook("n", 1.0); });
    options.undoWindow = 1500ms;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    vm.removeBook(listed(vm, "b"));
    ASSERT_TRUE(vm.undoEntry());
    HeldStores held;
    vm.importBook("/tmp/n.txt");
    ASSERT_TRUE(held.waitUntilHeld());
    ASSERT_TRUE(vm.undoEntry());
    vm.undoRemoveBook();
    EXPECT_EQ(vm.statusBanner(),
              "«Libro b» se restaurará en cuanto termine de guardarse el libro importado.");
    pumpFor(2000ms);  // past the offer's window
    EXPECT_TRUE(vm.undoEntry());
    EXPECT_FALSE(vm.index().loadBook("b"));
    held.release();
    waitForImport(vm);
    EXPECT_TRUE(vm.index().loadBook("b"));
    EXPECT_FALSE(vm.undoEntry());
    EXPECT_EQ(vm.selectedBookId(), "b");
    EXPECT_EQ(vm.books().size(), 4u);
}

TEST(Import, ProtectedFileOnlyRaisesTheRescueSheet) {
    Studio studio(importing([] {
        return IngestionDrmProtected{
            DRMDetectionInfo("cerrado.epub", BookSourceFormat::epub, "es", "en")};
    }));
    ZorvaneViewModel& vm = *studio.vm;
    // A selection and a banner that differ from the starting state, so that a reset to defaults
    // would show up as a change.
    vm.selectBook("c");
    vm.setStatusBanner("antes");
    const std::vector<BookRecord> before = vm.books();
    vm.importBook("/tmp/cerrado.epub");
    waitForImport(vm);
    ASSERT_TRUE(vm.drmAlertInfo());
    EXPECT_EQ(vm.drmAlertInfo()->fileName, "cerrado.epub");
    // An import first shows its progress text, so finding "antes" again means the earlier banner
    // was put back.
    EXPECT_EQ(vm.statusBanner(), "antes");
    EXPECT_TRUE(vm.books() == before);
    EXPECT_EQ(vm.selectedBookId(), "c");
}

TEST(Import, FailureShowsTheMessageOfTheLanguage) {
    Studio studio(importing([] { return IngestionFailure{"Archivo vacío.", "Empty file."}; }));
    ZorvaneViewModel& vm = *studio.vm;
    vm.toggleLanguage();
    vm.importBook("/tmp/vacio.txt");
    waitForImport(vm);
    EXPECT_EQ(vm.statusBanner(), "Empty file.");
    EXPECT_EQ(vm.books().size(), 3u);
}

TEST(Import, FailedStoreShowsTheErrorAndChangesNothing) {
    Studio studio(importing([] { return importedBook("n", 1.0); }));
    ZorvaneViewModel& vm = *studio.vm;
    vm.selectBook("c");
    {
        // Held until the import has finished, since the store happens during the wait. Releasing
        // it earlier could let the write succeed.
        WriteLock lock(vm.index());
        vm.importBook("/tmp/n.txt");
        waitForImport(vm);
    }
    ASSERT_TRUE(vm.statusBanner());
    // The error must have replaced the progress text, not merely left it standing.
    EXPECT_EQ(vm.statusBanner()->find("Importando"), std::string::npos);
    EXPECT_EQ(vm.books().size(), 3u);
    EXPECT_EQ(vm.selectedBookId(), "c");
}

TEST(Import, ANewIdThatIsTakenIsReplacedSoNoBookIsOverwritten) {
    Studio studio(importing([] { return importedBook("a", 1.0); }));
    ZorvaneViewModel& vm = *studio.vm;
    vm.importBook("/tmp/otro.txt");
    waitForImport(vm);
    ASSERT_EQ(vm.books().size(), 4u);
    // The book that already owned the id keeps its 5 pages and 4 beats. The import gets a new id,
    // and its beats follow: both their bookId and the prefix of their own ids are rewritten, so
    // a-b0 becomes the new id plus -b0.
    EXPECT_EQ(listed(vm, "a").totalPages, 5);
    EXPECT_EQ(vm.index().beats("a").size(), 4u);
    const std::string newId = *vm.selectedBookId();
    EXPECT_NE(newId, "a");
    ASSERT_EQ(vm.currentBeats().size(), 2u);
    EXPECT_EQ(vm.currentBeats()[0].bookId, newId);
    EXPECT_EQ(vm.currentBeats()[0].id, newId + "-b0");
}

TEST(Import, RealIngestionOfAPlainTextFile) {
    Studio::Options options = threeBooks();
    Studio studio(options);
    const std::filesystem::path file = studio.home.path() / "cuento.txt";
    std::ofstream(file)
        << "El tren llegó de noche. Ana bajó al andén y miró el reloj.\n\nLa lluvia no paraba.\n";
    studio.vm->importBook(file);
    waitForImport(*studio.vm);
    EXPECT_EQ(studio.vm->books().size(), 4u);
    ASSERT_TRUE(studio.vm->statusBanner());
    // Only the start of the banner is compared, because the elapsed time of a real ingestion
    // varies.
    EXPECT_EQ(studio.vm->statusBanner()->rfind("Libro «", 0), 0u) << *studio.vm->statusBanner();
}

TEST(Import, OpenPanelAsksForOneBookFileAndImportsOnlyWhatWasPicked) {
    Studio studio(importing([] { return importedBook("n", 1.0); }));
    ZorvaneViewModel& vm = *studio.vm;
    vm.openImportFilePanel();
    ASSERT_EQ(studio.picker->requests.size(), 1u);
    EXPECT_EQ(studio.picker->requests[0].title, "Importar libro libre de DRM");
    EXPECT_EQ(studio.picker->requests[0].language, AppLanguage::spanish);
    EXPECT_FALSE(studio.picker->requests[0].allowsMultipleSelection);
    EXPECT_FALSE(studio.picker->requests[0].canChooseDirectories);
    EXPECT_EQ(studio.picker->requests[0].allowedExtensions.front(), "epub");
    EXPECT_FALSE(vm.isImporting());  // cancelled
    studio.picker->answer = "/tmp/n.txt";
    vm.toggleLanguage();
    vm.openImportFilePanel();
    EXPECT_EQ(studio.picker->requests[1].title, "Import DRM-Free Book");
    EXPECT_EQ(studio.picker->requests[1].language, AppLanguage::english);
    waitForImport(vm);
    EXPECT_EQ(vm.selectedBookId(), "n");
}

TEST(Undo, RemovalOpensAnOfferAndUndoRestoresTheBookAtItsBookmark) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    // Copied before the removal, which takes the record out of the list; it is later compared with
    // the one kept in the offer.
    const BookRecord a = listed(vm, "a");
    const int stops = studio.theater->stopCount;
    vm.removeBook(a);
    EXPECT_GT(studio.theater->stopCount, stops);
    ASSERT_TRUE(vm.undoEntry());
    EXPECT_TRUE(vm.undoEntry()->book == a);
    EXPECT_EQ(vm.undoEntry()->beats.size(), 4u);
    // The default window is five seconds, counted from the Studio's own clock, so the expected
    // time is exact.
    EXPECT_EQ(vm.undoEntry()->expiresAt, studio.clockNow + 5s);
    EXPECT_EQ(vm.books().size(), 2u);
    EXPECT_EQ(vm.selectedBookId(), "b");

    vm.undoRemoveBook();
    EXPECT_FALSE(vm.undoEntry());
    EXPECT_EQ(vm.selectedBookId(), "a");
    EXPECT_EQ(vm.currentBeats().size(), 4u);
    EXPECT_EQ(vm.activeBeatId(), "a-b1");  // bookmark page 3
    vm.undoRemoveBook();                   // no offer: nothing happens
    EXPECT_EQ(vm.books().size(), 3u);
}

// The shown book's list is its beats as stored: its removal reads none of them back,
// and its offer keeps that very list.
TEST(Undo, RemovingTheShownBookReadsNoBeatBack) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    const auto shown = vm.sharedCurrentBeats();
    testing_support::TextRowsRead rows(vm.index());
    vm.removeBook(listed(vm, "a"));
    EXPECT_EQ(rows.take(), 0);
    ASSERT_TRUE(vm.undoEntry());
    EXPECT_EQ(vm.undoEntry()->beats.shared().get(), shown.get());
    vm.undoRemoveBook();
    EXPECT_TRUE(vm.index().beats("a") == *shown);
}

TEST(Undo, OfferEndsWhenTheWindowExpires) {
    Studio::Options options = threeBooks();
    options.undoWindow = 40ms;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    vm.removeBook(listed(vm, "a"));
    EXPECT_EQ(vm.undoEntry()->expiresAt, studio.clockNow + 40ms);
    // The deadline text above comes from the Studio's clock, which this test never moves; the
    // offer itself ends in real time, while the event loop is pumped.
    ASSERT_TRUE(pumpUntil([&] { return !vm.undoEntry(); }, 1s));
    vm.undoRemoveBook();
    EXPECT_EQ(vm.books().size(), 2u);
}

TEST(Undo, ASecondRemovalReplacesTheOfferAndRestartsTheWindow) {
    Studio::Options options = threeBooks();
    // Wide margins: on a loaded machine the pump may overshoot by tens of milliseconds.
    options.undoWindow = 400ms;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    vm.removeBook(listed(vm, "a"));
    pumpFor(200ms);
    vm.removeBook(listed(vm, "b"));
    // 450 ms have passed since the first removal, beyond its 400 ms, but just 250 ms since the
    // second. An expiry left over from the first would already have closed the new offer.
    pumpFor(250ms);  // past the first removal's window, well inside the second's
    ASSERT_TRUE(vm.undoEntry());
    EXPECT_EQ(vm.undoEntry()->book.id, "b");
    ASSERT_TRUE(pumpUntil([&] { return !vm.undoEntry(); }, 1s));
}

TEST(Undo, AFailedRestoreKeepsTheOfferAndShowsTheError) {
    Studio::Options options = threeBooks(true);
    options.undoWindow = 300ms;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    vm.removeBook(listed(vm, "a"));
    {
        // The restore is tried while the index refuses writes. The lock ends with this block, so
        // the second try below can succeed, as long as it comes within the 300 ms window.
        WriteLock lock(vm.index());
        vm.undoRemoveBook();
    }
    ASSERT_TRUE(vm.undoEntry());
    ASSERT_TRUE(vm.statusBanner());
    EXPECT_FALSE(vm.statusBanner()->empty());
    EXPECT_EQ(vm.books().size(), 2u);
    vm.undoRemoveBook();  // the lock is gone: the retry succeeds
    EXPECT_FALSE(vm.undoEntry());
    EXPECT_EQ(vm.selectedBookId(), "a");
    EXPECT_EQ(vm.index().beats("a").size(), 4u);
}

// A failed restore keeps the offer but must not cancel its expiry, or the offer would stay open
// for good. The pump allows up to a second for a window of 60 ms.
TEST(Undo, AFailedRestoreStillExpiresAtTheOriginalTime) {
    Studio::Options options = threeBooks(true);
    options.undoWindow = 60ms;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    vm.removeBook(listed(vm, "a"));
    {
        WriteLock lock(vm.index());
        vm.undoRemoveBook();
    }
    ASSERT_TRUE(pumpUntil([&] { return !vm.undoEntry(); }, 1s));
}

// A book past what is written at once, read at once: 2,500 short beats.
void fillWithABookToWriteAside(ZorvaneIndex& index) {
    fillThreeBooks(index);
    std::vector<SceneBeat> beats;
    for (int i = 0; i < 2500; ++i) beats.push_back(makeBeat("big", i, 1 + i / 10));
    index.upsert(makeBook("big", 250, 7, 4000), beats);
}

// Removing it writes on a connection of its own: while the write is held open the book
// has left the tabs, the window is served, the banner says what is written and other
// writes are refused with that word; its offer comes once the library has forgotten it,
// with the very list that was shown. Its undo writes aside the same way, hiding the
// offer meanwhile, and shows the book again without reading it back.
TEST(Undo, ALargeBookIsRemovedAndRestoredOffTheMainThread) {
    Studio::Options options = threeBooks(true);
    options.fill = fillWithABookToWriteAside;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    vm.selectBook("big");
    const auto shown = vm.sharedCurrentBeats();
    ASSERT_EQ(shown->size(), 2500u);
    {
        HeldStores held;
        vm.removeBook(listed(vm, "big"));
        EXPECT_FALSE(isListed(vm, "big"));
        EXPECT_EQ(vm.selectedBookId(), "a");
        EXPECT_FALSE(vm.undoEntry());
        EXPECT_EQ(vm.statusBanner(), "Quitando «Libro big» de la biblioteca…");
        ASSERT_TRUE(held.waitUntilHeld());
        EXPECT_TRUE(vm.isWritingAside());
        EXPECT_TRUE(vm.index().loadBook("big"));  // as it was until the commit
        vm.requestNewTakeWithAnchor();
        EXPECT_EQ(vm.statusBanner(),
                  "Se está quitando «Libro big» de la biblioteca: inténtalo de nuevo cuando "
                  "termine.");
        vm.setStatusBanner("Quitando «Libro big» de la biblioteca…");
        held.release();
        ASSERT_TRUE(pumpUntil([&] { return !vm.isWritingAside(); }));
    }
    EXPECT_FALSE(vm.index().loadBook("big"));
    EXPECT_FALSE(isListed(vm, "big"));
    EXPECT_FALSE(vm.statusBanner());
    ASSERT_TRUE(vm.undoEntry());
    EXPECT_EQ(vm.undoEntry()->book.id, "big");
    EXPECT_EQ(vm.undoEntry()->beats.shared().get(), shown.get());
    EXPECT_EQ(vm.undoEntry()->expiresAt, studio.clockNow + 5s);

    HeldStores held;
    vm.undoRemoveBook();
    EXPECT_FALSE(vm.undoEntry());
    EXPECT_EQ(vm.statusBanner(), "Restaurando «Libro big»…");
    ASSERT_TRUE(held.waitUntilHeld());
    EXPECT_TRUE(vm.isWritingAside());
    EXPECT_FALSE(isListed(vm, "big"));
    vm.undoRemoveBook();  // nothing is on offer meanwhile
    held.release();
    ASSERT_TRUE(pumpUntil([&] { return !vm.isWritingAside(); }));
    EXPECT_TRUE(isListed(vm, "big"));
    EXPECT_EQ(vm.selectedBookId(), "big");
    EXPECT_EQ(vm.sharedCurrentBeats().get(), shown.get());
    EXPECT_EQ(vm.activeBeatId(), "big-b60");  // bookmark page 7
    EXPECT_FALSE(vm.undoEntry());
    EXPECT_FALSE(vm.statusBanner());
    EXPECT_TRUE(vm.index().beats("big") == *shown);
}

// An undo written aside that fails loses nothing: the offer is back, for a whole window
// from its failure, and the error is in the banner; once the cause is gone a retry
// restores the book.
TEST(Undo, ALargeRestoreThatFailsIsOfferedAgain) {
    Studio::Options options = threeBooks(true);
    options.fill = fillWithABookToWriteAside;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    vm.selectBook("big");
    vm.removeBook(listed(vm, "big"));
    ASSERT_TRUE(pumpUntil([&] { return !vm.isWritingAside(); }));
    ASSERT_TRUE(vm.undoEntry());
    // Another book now holds one of its beats' ids: storing it again fails.
    SceneBeat clash = makeBeat("clash", 0, 1);
    clash.id = "big-b3";
    vm.index().upsert(makeBook("clash", 1, 1, 5000), {clash});
    studio.clockNow += 30s;
    vm.undoRemoveBook();
    ASSERT_TRUE(pumpUntil([&] { return !vm.isWritingAside(); }));
    ASSERT_TRUE(vm.undoEntry());
    EXPECT_EQ(vm.undoEntry()->book.id, "big");
    EXPECT_EQ(vm.undoEntry()->expiresAt, studio.clockNow + 5s);
    EXPECT_EQ(vm.undoEntry()->beats.size(), 2500u);
    ASSERT_TRUE(vm.statusBanner());
    EXPECT_NE(vm.statusBanner(), "Restaurando «Libro big»…");
    EXPECT_FALSE(isListed(vm, "big"));
    vm.index().deleteBook("clash");
    vm.undoRemoveBook();
    ASSERT_TRUE(pumpUntil([&] { return !vm.isWritingAside(); }));
    EXPECT_FALSE(vm.undoEntry());
    EXPECT_EQ(vm.selectedBookId(), "big");
    EXPECT_EQ(vm.index().beats("big").size(), 2500u);
}

}  // namespace
}  // namespace zorv::studiotest

namespace zorv::studiotest {
namespace {

TEST(DroppedErrors, BookmarkAndDeleteFailuresLeaveTheListAsTheIndexHoldsIt) {
    Studio studio(threeBooks(true));
    ZorvaneViewModel& vm = *studio.vm;
    {
        // Both writes fail under this lock. The removal reloads the list from the index, so the
        // bookmark reads 3 again and all three books remain.
        WriteLock lock(vm.index());
        vm.setBookmarkPage(5);
        vm.removeBook(listed(vm, "c"));
    }
    EXPECT_EQ(vm.index().loadBook("a")->currentBookmarkPage, 3);
    EXPECT_EQ(listed(vm, "a").currentBookmarkPage, 3);  // reloaded by the removal from the index
    EXPECT_EQ(vm.books().size(), 3u);                   // nothing was deleted
    // The offer opens although the delete failed, and no banner appears: these two actions drop
    // their errors, unlike a failed import or restore, which shows its own.
    EXPECT_TRUE(vm.undoEntry());
    EXPECT_FALSE(vm.statusBanner());
}

TEST(Theater, StopTheaterStopsTheEngineAndClearsTheFlag) {
    Studio studio(threeBooks());
    studio.vm->setIsTheaterPlaying(true);
    // Counted after the flag is set, so earlier stops do not matter and exactly one more is
    // expected.
    const int stops = studio.theater->stopCount;
    studio.vm->stopTheater();
    EXPECT_EQ(studio.theater->stopCount, stops + 1);
    EXPECT_FALSE(studio.vm->isTheaterPlaying());
}

}  // namespace
}  // namespace zorv::studiotest
