/*
 * Exercises operations that can fail and must report it: reopening a bundled classic, connecting
 * an agent, saving settings and starting the room server. Failures are provoked through the file
 * system, a write lock or the scripted room, and the message is then looked for in the banner.
 * Three of these operations also return the message, and an empty result from them means success.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "library/bundled_classics_catalog.h"
#include "studio_test_support.h"

namespace zorv::studiotest {
namespace {

// Returns a copy, so the record stays usable after an operation replaces the list. The result is
// empty for an id that is not listed, so callers that dereference it need the book to be there.
std::optional<BookRecord> listed(const ZorvaneViewModel& vm, const std::string& id) {
    for (const BookRecord& book : vm.books()) {
        if (book.id == id) return book;
    }
    return std::nullopt;
}

Studio::Options seeded(bool fileLibrary = false) {
    Studio::Options options;
    options.seedClassics = true;
    options.fileLibrary = fileLibrary;
    return options;
}

TEST(OpenBundledClassic, StoresARemovedClassicAgainThenSelectsIt) {
    const std::string classics[] = {std::string(BundledClassicsCatalog::sherlockBookId),
                                    std::string(BundledClassicsCatalog::relativityBookId)};
    for (const std::string& id : classics) {
        SCOPED_TRACE(id);
        Studio studio(seeded());
        ZorvaneViewModel& vm = *studio.vm;
        vm.removeBook(*listed(vm, id));
        ASSERT_FALSE(listed(vm, id));
        // Counted after the removal: of the two seeded classics one is left, so reopening must
        // bring the list to two.
        const std::size_t others = vm.books().size();

        vm.openBundledClassic(id);
        EXPECT_TRUE(listed(vm, id));
        EXPECT_EQ(vm.books().size(), others + 1);  // only the asked classic comes back
        EXPECT_EQ(vm.selectedBookId(), id);
        ASSERT_TRUE(vm.currentBook());
        EXPECT_EQ(vm.currentBook()->id, id);
        ASSERT_FALSE(vm.currentBeats().empty());
        EXPECT_EQ(vm.currentBeats().front().bookId, id);
        EXPECT_FALSE(vm.statusBanner());
    }
}

TEST(OpenBundledClassic, APresentClassicKeepsItsBookmark) {
    Studio studio(seeded());
    ZorvaneViewModel& vm = *studio.vm;
    const std::string id(BundledClassicsCatalog::relativityBookId);
    vm.selectBook(id);
    // Page 2 marks the stored copy. Moving to the other classic afterwards makes the open do a
    // real selection, which must find that copy and not a fresh one.
    vm.setBookmarkPage(2);
    vm.selectBook(std::string(BundledClassicsCatalog::sherlockBookId));
    vm.openBundledClassic(id);
    EXPECT_EQ(vm.selectedBookId(), id);
    EXPECT_EQ(vm.currentBook()->currentBookmarkPage, 2);
}

TEST(OpenBundledClassic, AFailedStoreShowsTheErrorAndSelectsNothingElse) {
    Studio studio(seeded(true));
    ZorvaneViewModel& vm = *studio.vm;
    const std::string id(BundledClassicsCatalog::sherlockBookId);
    vm.removeBook(*listed(vm, id));
    // Read after the removal, which may itself move the selection, so that only the failed open is
    // judged.
    const std::optional<std::string> selectedBefore = vm.selectedBookId();
    {
        // Held just for the open, so that storing the classic fails; the lock is gone before the
        // results are read.
        WriteLock lock(vm.index());
        vm.openBundledClassic(id);
    }
    ASSERT_TRUE(vm.statusBanner());
    EXPECT_FALSE(vm.statusBanner()->empty());
    EXPECT_EQ(vm.selectedBookId(), selectedBefore);
    EXPECT_FALSE(listed(vm, id));
}

TEST(OpenBundledClassic, AnyOtherIdIsOnlySelected) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    vm.openBundledClassic("c");
    EXPECT_EQ(vm.selectedBookId(), "c");
    EXPECT_FALSE(listed(vm, std::string(BundledClassicsCatalog::sherlockBookId)));
}

TEST(SheetOperations, GiveBackTheFailureTheyPutInTheBanner) {
    Studio::Options options;
    options.prepareHome = [](const std::filesystem::path& home) {
        // A folder takes the place of the config file, so this agent's settings cannot be written.
        std::filesystem::create_directories(home / ".codex" / "config.toml");
        std::ofstream(home / ".local") << "file";  // the settings folder cannot be made
    };
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;

    const std::optional<std::string> agent =
        vm.toggleAgentConnection(ZorvAIAgentKind::chatgptCodex);
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent, vm.statusBanner());
    // Another agent in the same home still connects, so one agent's failure does not block the
    // others.
    EXPECT_FALSE(vm.toggleAgentConnection(ZorvAIAgentKind::opencode));

    const std::optional<std::string> save = vm.saveVisualStudioConfig();
    ASSERT_TRUE(save);
    EXPECT_EQ(save, vm.statusBanner());

    studio.room->failStart = true;
    EXPECT_EQ(vm.toggleSpatialRoomServer(), "No se pudo encender la Sala 3D en este puerto.");
    studio.room->failStart = false;
    EXPECT_FALSE(vm.toggleSpatialRoomServer());
    EXPECT_FALSE(vm.toggleSpatialRoomServer());  // the stop
}

TEST(SheetOperations, ASuccessfulSaveGivesBackNoFailure) {
    Studio studio;
    // The banner is filled on success too, so only the returned value tells a caller whether the
    // save failed.
    EXPECT_FALSE(studio.vm->saveVisualStudioConfig());
    EXPECT_EQ(studio.vm->statusBanner(),
              "Configuración de Estudio IA guardada con protección privada.");
}

}  // namespace
}  // namespace zorv::studiotest
