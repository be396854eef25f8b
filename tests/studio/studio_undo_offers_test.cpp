// Several removals in a row: each keeps its own undo offer and expiry, and undo
// restores the latest first, then the earlier one while its window lasts.
#include <gtest/gtest.h>

#include <algorithm>

#include "studio_test_support.h"

namespace zorv::studiotest {
namespace {

using namespace std::chrono_literals;

BookRecord listedBook(const ZorvaneViewModel& vm, const std::string& id) {
    for (const BookRecord& book : vm.books())
        if (book.id == id) return book;
    throw std::runtime_error("not listed: " + id);
}

bool isListed(const ZorvaneViewModel& vm, const std::string& id) {
    return std::any_of(vm.books().begin(), vm.books().end(),
                       [&](const BookRecord& book) { return book.id == id; });
}

TEST(UndoOffers, TwoQuickRemovalsAreBothRestoredLatestFirst) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    vm.removeBook(listedBook(vm, "a"));
    vm.removeBook(listedBook(vm, "b"));
    ASSERT_TRUE(vm.undoEntry());
    EXPECT_EQ(vm.undoEntry()->book.id, "b");

    vm.undoRemoveBook();
    EXPECT_TRUE(isListed(vm, "b"));
    EXPECT_FALSE(isListed(vm, "a"));
    EXPECT_EQ(vm.selectedBookId(), "b");
    ASSERT_TRUE(vm.undoEntry()) << "the first removal is still on offer";
    EXPECT_EQ(vm.undoEntry()->book.id, "a");

    vm.undoRemoveBook();
    EXPECT_TRUE(isListed(vm, "a"));
    EXPECT_EQ(vm.selectedBookId(), "a");
    EXPECT_EQ(vm.currentBeats().size(), 4u);
    EXPECT_FALSE(vm.undoEntry());
}

TEST(UndoOffers, EachOfferEndsAtItsOwnExpiry) {
    Studio::Options options = threeBooks();
    // Wide margins: a loaded machine may overshoot a pump by tens of milliseconds.
    options.undoWindow = 800ms;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    vm.removeBook(listedBook(vm, "a"));
    pumpFor(400ms);
    vm.removeBook(listedBook(vm, "b"));
    // The first offer runs out while the second is shown; the pill keeps the second.
    pumpFor(500ms);
    ASSERT_TRUE(vm.undoEntry());
    EXPECT_EQ(vm.undoEntry()->book.id, "b");
    vm.undoRemoveBook();
    EXPECT_TRUE(isListed(vm, "b"));
    EXPECT_FALSE(vm.undoEntry()) << "the first offer's window is over";
    vm.undoRemoveBook();
    EXPECT_FALSE(isListed(vm, "a"));
}

TEST(UndoOffers, AnEarlierOfferStillExpiresAfterTheLaterOneIsUndone) {
    Studio::Options options = threeBooks();
    options.undoWindow = 200ms;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    vm.removeBook(listedBook(vm, "a"));
    vm.removeBook(listedBook(vm, "b"));
    vm.undoRemoveBook();
    ASSERT_TRUE(vm.undoEntry());
    EXPECT_EQ(vm.undoEntry()->book.id, "a");
    ASSERT_TRUE(pumpUntil([&] { return !vm.undoEntry(); }, 2s));
    EXPECT_FALSE(isListed(vm, "a"));
}

}  // namespace
}  // namespace zorv::studiotest
