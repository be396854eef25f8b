// A library file whose header is sound but whose pages are damaged: the read that
// meets the damage reports it, and the index neither reads nor writes the file after.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "error/zorv_error.h"
#include "fixtures/damaged_library.h"
#include "library/zorvane_index.h"
#include "library_test_books.h"

using namespace zorv;
using fixtures::kDamagedLibraryBookId;

namespace {

// Runs one operation and requires it to fail as damage. Returning normally is recorded as a
// failure without ending the test, so the operations after it are still checked, and an exception
// of another type passes through to the test framework. The label tells apart the many calls that
// share these expectations.
void expectDamage(const std::function<void()>& operation, const char* what) {
    SCOPED_TRACE(what);
    try {
        operation();
        ADD_FAILURE() << "no error";
    } catch (const ZorvError& error) {
        EXPECT_TRUE(ZorvaneIndex::isDamage(error));
        EXPECT_EQ(error.domain(), "Zorvane.Index");
        // Extended codes keep the primary code in their low byte: 267, which is 11 + 256, masks to
        // 11.
        EXPECT_EQ(error.code() & 0xff, 11);  // SQLITE_CORRUPT, or one of its extended codes
        EXPECT_EQ(error.description(), "database disk image is malformed");
    }
}

TEST(DamagedLibrary, TheReadThatMeetsTheDamageReportsItAndNothingIsReadOrWrittenAfter) {
    using Read = std::function<void(ZorvaneIndex&)>;
    const Read listing = [](ZorvaneIndex& index) { index.listBooks(); };
    const Read loading = [](ZorvaneIndex& index) { index.loadBook(kDamagedLibraryBookId); };
    // Both programs' first read at start: the classics looked up by id.
    const Read seeding = [](ZorvaneIndex& index) { index.seedBundledClassicsIfNeeded(); };
    const Read beats = [](ZorvaneIndex& index) { index.beats(kDamagedLibraryBookId); };
    const Read search = [](ZorvaneIndex& index) {
        index.searchBeats("niebla", std::nullopt, std::nullopt, 8);
    };
    // Pairs each damaged object with a read that reaches its pages. The loop looks entries up with
    // at(), so a damaged tree that has no entry here throws instead of being passed over.
    const std::map<std::string, Read> readOf = {{"books", listing},
                                                {"sqlite_autoindex_books_1", seeding},
                                                {"scene_beats", beats},
                                                {"idx_beats_book_page", beats},
                                                {"scene_beats_fts_data", search}};
    for (const fixtures::DamagedTree& tree : fixtures::damagedTrees()) {
        SCOPED_TRACE(tree.label);
        testbooks::TempFolder temp;
        const auto file = temp.path() / "library.sqlite";
        fixtures::writeDamagedLibrary(file, tree.object);
        // Taken after the fixture is written and before the index opens, so the comparison at the
        // end also covers what opening does to the file.
        const fixtures::LibraryFileState before = fixtures::libraryFileState(file);
        {
            ZorvaneIndex index(file);
            // Opening succeeds and finds nothing: the damage becomes known only when a read meets
            // it.
            EXPECT_FALSE(index.damage());
            expectDamage([&] { readOf.at(tree.object)(index); }, "the read");
            // Fatal on failure, because the next line dereferences the value.
            ASSERT_TRUE(index.damage());
            EXPECT_EQ(index.damage()->code() & 0xff, 11);

            // These calls must fail even where their own pages are sound. With only
            // scene_beats_fts_data damaged, the book listing fails because the index remembers the
            // damage, not because of what it would read.
            expectDamage([&] { listing(index); }, "listing after");
            expectDamage([&] { loading(index); }, "loading after");
            expectDamage([&] { beats(index); }, "beats after");
            expectDamage([&] { search(index); }, "search after");
            expectDamage([&] { index.hasMatchesStrictlyAfter("niebla", kDamagedLibraryBookId, 1); },
                         "later matches after");
            expectDamage([&] { seeding(index); }, "seeding after");
            expectDamage([&] { index.upsert(testbooks::makeBook("new", 1, 1, 9.0), {}); },
                         "store after");
            expectDamage([&] { index.updateBookmark(kDamagedLibraryBookId, 3); }, "bookmark after");
            expectDamage([&] { index.deleteBook(kDamagedLibraryBookId); }, "removal after");
        }
        // Compared once the block has closed the index, so a write made while closing would show
        // too.
        EXPECT_TRUE(fixtures::libraryFileState(file) == before);
        EXPECT_FALSE(before.wal || before.shm);
    }
}

// An index and its siblings (the studio's import and large-book reads) share the damage
// they meet: once one has met it, none reads or writes the file again, and no sibling is
// opened on it.
TEST(DamagedLibrary, SiblingsShareTheDamageTheyMeet) {
    testbooks::TempFolder temp;
    const auto file = temp.path() / "library.sqlite";
    // Only the beats are damaged, so the book listing below can fail only through the shared
    // state.
    fixtures::writeDamagedLibrary(file, "scene_beats");
    const fixtures::LibraryFileState before = fixtures::libraryFileState(file);
    {
        ZorvaneIndex index(file);
        // Both siblings are opened while no damage is known; asking for one afterwards throws.
        std::unique_ptr<ZorvaneIndex> reader = index.openSibling();
        std::unique_ptr<ZorvaneIndex> writer = index.openSibling();
        ASSERT_TRUE(reader && writer);
        expectDamage([&] { reader->beats(kDamagedLibraryBookId); }, "the sibling's read");
        // Found through the reader, yet visible on the index that opened it.
        ASSERT_TRUE(index.damage());
        expectDamage([&] { index.listBooks(); }, "the index's listing after");
        expectDamage([&] { writer->upsert(testbooks::makeBook("new", 1, 1, 9.0), {}); },
                     "another sibling's store after");
        expectDamage([&] { index.openSibling(); }, "a sibling opened after");
        expectDamage([&] { index.beatsAside(kDamagedLibraryBookId, {}); }, "a read aside after");
    }
    EXPECT_TRUE(fixtures::libraryFileState(file) == before);
}

}  // namespace
