/*
 * Checks the two built-in books and how they are seeded into a library. The catalog tests confirm
 * that beats, cast and panels of a classic refer to each other correctly. The seeding tests then
 * run seedBundledClassicsIfNeeded against in-memory indexes: it adds a classic that is absent or
 * unreadable, leaves a readable one with its bookmark and panels alone, and stops at the first
 * failure.
 */
#include <gtest/gtest.h>

#include "error/zorv_error.h"
#include "library/bundled_classics_catalog.h"
#include "library/zorvane_index.h"
#include "library_test_books.h"

using namespace zorv;

namespace {

std::vector<std::string> listedIds(ZorvaneIndex& index) {
    std::vector<std::string> ids;
    for (const BookRecord& book : index.listBooks()) ids.push_back(book.id);
    return ids;
}

TEST(BundledClassicsCatalog, BuildsBothClassicsWithConsistentReferences) {
    const auto classics = BundledClassicsCatalog::allClassics();
    ASSERT_EQ(classics.size(), 2u);
    EXPECT_EQ(classics[0].book, BundledClassicsCatalog::sherlockClassic().book);
    EXPECT_EQ(classics[1].beats, BundledClassicsCatalog::relativityClassic().beats);

    const BundledClassic& sherlock = classics[0];
    EXPECT_EQ(sherlock.book.id, "classic-sherlock-anden");
    EXPECT_EQ(sherlock.beats.size(), 7u);
    EXPECT_EQ(sherlock.book.cast.size(), 4u);
    EXPECT_EQ(sherlock.beats[6].id, "classic-sherlock-anden-b6");
    EXPECT_EQ(sherlock.beats[6].chapterTitleES, "Cap. 3 · La Verdad en Baker Street");
    EXPECT_EQ(sherlock.beats[2].foleyCue, FoleyCue::distantThunder);

    const BundledClassic& relativity = classics[1];
    EXPECT_EQ(relativity.book.id, "classic-brannoch-relatividad");
    EXPECT_EQ(relativity.beats.size(), 5u);
    EXPECT_EQ(relativity.book.cast.size(), 3u);
    EXPECT_EQ(relativity.book.panels[2].pageEnd, 5);

    for (const BundledClassic& classic : classics) {
        for (const SceneBeat& beat : classic.beats) {
            EXPECT_EQ(beat.bookId, classic.book.id);
            EXPECT_EQ(beat.isTechnical, classic.book.isScientificCanvasEnabled);
            EXPECT_LE(beat.pageIndex, classic.book.totalPages);
            // Panel indexes count from 1, so the number of panels is itself a valid index and 0 is
            // not.
            EXPECT_GE(beat.visualPanelIndex, 1);
            EXPECT_LE(beat.visualPanelIndex, static_cast<std::int64_t>(classic.book.panels.size()));
            // A beat names its speaker by text, so a name that matches no cast member would be a
            // dangling reference.
            bool spoken = false;
            for (const auto& member : classic.book.cast)
                spoken = spoken || member.name == beat.speakerName;
            EXPECT_TRUE(spoken) << beat.speakerName;
        }
    }
}

TEST(SeedBundledClassics, StoresBothOnceAndKeepsTheReadersState) {
    ZorvaneIndex index(std::nullopt);
    // The late date puts the imported book last in the listing although it was stored first.
    index.upsert(testbooks::makeBook("imported", 3, 1, 1800000000.0), {});
    index.seedBundledClassicsIfNeeded();
    EXPECT_EQ(listedIds(index),
              (std::vector<std::string>{"classic-sherlock-anden", "classic-brannoch-relatividad",
                                        "imported"}));
    EXPECT_EQ(index.beats("classic-sherlock-anden").size(), 7u);
    EXPECT_EQ(index.beats("classic-brannoch-relatividad").size(), 5u);
    EXPECT_EQ(index.loadBook("classic-sherlock-anden"),
              BundledClassicsCatalog::sherlockClassic().book);

    index.updateBookmark("classic-sherlock-anden", 5);
    // The classic has three panels, so the added one makes four. Seeding again must keep it, as
    // well as the bookmark on page 5.
    VisualPanelItem take = BundledClassicsCatalog::sherlockClassic().book.panels[0];
    take.id = "take";
    index.appendVisualPanel("classic-sherlock-anden", take);
    index.seedBundledClassicsIfNeeded();
    const auto detective = index.loadBook("classic-sherlock-anden");
    EXPECT_EQ(detective->currentBookmarkPage, 5);
    EXPECT_EQ(detective->panels.size(), 4u);
    EXPECT_EQ(index.listBooks().size(), 3u);

    index.deleteBook("classic-brannoch-relatividad");
    // The deleted classic returns with its catalog bookmark, page 3, while the one still present
    // keeps the reader's page.
    index.seedBundledClassicsIfNeeded();
    EXPECT_EQ(index.loadBook("classic-brannoch-relatividad")->currentBookmarkPage, 3);
    EXPECT_EQ(index.loadBook("classic-sherlock-anden")->currentBookmarkPage, 5);
}

TEST(SeedBundledClassics, AnUndecodableStoredClassicIsRestored) {
    ZorvaneIndex index(std::nullopt);
    // The row has the right id but its JSON lacks the fields of a book, so seeding cannot settle
    // for the id being there.
    index.lockedConnection()->executeScript(
        "INSERT INTO books VALUES ('classic-sherlock-anden', '{}', 1, 1.0);");
    index.seedBundledClassicsIfNeeded();
    EXPECT_EQ(index.loadBook("classic-sherlock-anden"),
              BundledClassicsCatalog::sherlockClassic().book);
}

TEST(SeedBundledClassics, AFailedDetectiveStopsBeforeTheRelativityPrimer) {
    ZorvaneIndex index(std::nullopt);
    // A beat of another book already holds the id of the detective's first beat.
    SceneBeat squatter = testbooks::makeBeat("other", 0, 1, "texto");
    squatter.id = "classic-sherlock-anden-b0";
    index.upsert(testbooks::makeBook("other", 1, 1, 1.0), {squatter});
    try {
        index.seedBundledClassicsIfNeeded();
        // FAIL records the failure and returns from the test; it does not throw, so the handler
        // below cannot swallow it.
        FAIL() << "seeded";
    } catch (const ZorvError& error) {
        // 19 is SQLite's constraint error, raised here by the beat id that is already taken.
        EXPECT_EQ(error.code(), 19);
        EXPECT_EQ(error.description(), "Error al guardar cambios");
    }
    // The detective's book row must not remain without its beats, and the second classic must not
    // have been stored.
    EXPECT_EQ(listedIds(index), std::vector<std::string>{"other"});
}

}  // namespace
