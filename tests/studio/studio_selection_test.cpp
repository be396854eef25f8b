#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "fixtures/damaged_library.h"
#include "library/bundled_classics_catalog.h"
#include "studio_test_support.h"

namespace zorv::studiotest {
namespace {

TEST(Construction, EmptyLibraryWithoutSeedingKeepsThePlaceholderScene) {
    Studio studio;
    ZorvaneViewModel& vm = *studio.vm;
    EXPECT_TRUE(vm.books().empty());
    EXPECT_FALSE(vm.selectedBookId());
    EXPECT_TRUE(vm.currentBeats().empty());
    EXPECT_FALSE(vm.currentBook());
    EXPECT_FALSE(vm.statusBanner());
    EXPECT_EQ(studio.theater->preloadCount, 0);
    // The test has made no call yet, so this one scene was sent while the view model was being
    // built.
    ASSERT_EQ(studio.room->snapshots.size(), 1u);
    EXPECT_EQ(studio.room->snapshots[0], ZorvaneViewModel::placeholderSnapshot());
    EXPECT_EQ(studio.room->snapshots[0].excerpt,
              "Selecciona un libro para proyectarlo en tu atril espacial.");
}

TEST(Construction, SeedingSelectsTheFirstClassicAtItsBookmark) {
    Studio::Options options;
    options.seedClassics = true;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    ASSERT_EQ(vm.books().size(), 2u);
    EXPECT_EQ(vm.selectedBookId(), std::string(BundledClassicsCatalog::sherlockBookId));
    ASSERT_FALSE(vm.currentBeats().empty());
    EXPECT_EQ(vm.selectedAmbient(), vm.books()[0].defaultAmbient);
    ASSERT_TRUE(vm.activeBeatId());
    // The Spanish title is expected because Spanish is the starting language.
    EXPECT_EQ(studio.room->snapshots.back().bookTitle, vm.books()[0].titleES);
}

TEST(Construction, VoicePreloadStartsOnlyWhenAsked) {
    Studio::Options options;
    options.preloadAudio = true;
    Studio studio(options);
    EXPECT_EQ(studio.theater->preloadCount, 1);
}

TEST(Construction, LibraryThatCannotBeOpenedFallsBackToMemoryAndSaysSo) {
    Studio::Options options;
    options.noIndex = true;
    options.seedClassics = true;
    // A plain file where the data folder must go: the library file cannot be created.
    options.prepareHome = [](const std::filesystem::path& home) {
        std::ofstream(home / ".local") << "file";
    };
    Studio studio(options);
    EXPECT_FALSE(studio.vm->index().databaseURL());
    // Seeding still works on the in-memory library, so the user gets the two classics even though
    // nothing can be written to disk.
    EXPECT_EQ(studio.vm->books().size(), 2u);
    ASSERT_TRUE(studio.vm->statusBanner());
    // Matches only a fragment, so the rest of the sentence can be reworded freely.
    EXPECT_NE(studio.vm->statusBanner()->find("no se guardarán"), std::string::npos);
}

// Pages damaged behind a sound header. Damage the start reads (the classics looked up,
// the books listed, the first book's beats) ends as a file that cannot be opened does;
// damage found later (the full text, at the first question) is said in the banner and
// nothing more is read or stored. The file is left byte for byte.
TEST(Construction, DamagedLibraryFileIsGivenUpAsAnUnopenableOneAndLeftUntouched) {
    const std::string notice =
        "No se pudo abrir la biblioteca del equipo: se usa una biblioteca "
        "temporal y los cambios de esta sesión no se guardarán.";
    const std::string damaged =
        "La biblioteca del equipo está dañada: no se puede leer ni guardar nada en ella.";
    for (const fixtures::DamagedTree& tree : fixtures::damagedTrees()) {
        SCOPED_TRACE(tree.label);
        const bool readAtStart = std::string(tree.object) != "scene_beats_fts_data";
        fixtures::LibraryFileState before;
        Studio::Options options;
        options.noIndex = true;
        options.seedClassics = true;
        options.prepareHome = [&](const std::filesystem::path& home) {
            const auto file = ZorvaneIndex::defaultDatabaseURL(home);
            fixtures::writeDamagedLibrary(file, tree.object);
            before = fixtures::libraryFileState(file);
        };
        Studio studio(options);
        ZorvaneViewModel& vm = *studio.vm;
        if (readAtStart) {
            EXPECT_FALSE(vm.index().databaseURL());
            ASSERT_EQ(vm.books().size(), 2u);
            EXPECT_EQ(vm.selectedBookId(), std::string(BundledClassicsCatalog::sherlockBookId));
            EXPECT_FALSE(vm.currentBeats().empty());
            EXPECT_EQ(vm.statusBanner(), notice);
        } else {
            EXPECT_EQ(vm.index().databaseURL(), studio.databasePath());
            EXPECT_EQ(vm.books().size(), 3u);
            EXPECT_FALSE(vm.statusBanner());
            vm.setQuestionInput("niebla");
            vm.submitQuestion(std::nullopt);
            EXPECT_EQ(vm.statusBanner(), damaged);
            EXPECT_EQ(vm.questionInput(), "niebla");
            EXPECT_TRUE(vm.dialogueHistory().empty());
            vm.setBookmarkPage(vm.currentBook()->currentBookmarkPage + 1);
            vm.removeBook(vm.books().back());
        }
        studio.vm.reset();
        EXPECT_TRUE(fixtures::libraryFileState(studio.databasePath()) == before);
    }
}

TEST(Construction, LibraryOnTheHomeFolderIsOpenedThere) {
    Studio::Options options;
    options.noIndex = true;
    Studio studio(options);
    EXPECT_EQ(studio.vm->index().databaseURL(), studio.databasePath());
    EXPECT_TRUE(std::filesystem::exists(studio.databasePath()));
    EXPECT_FALSE(studio.vm->statusBanner());
}

TEST(Construction, DataFolderLeftOpenToOthersBecomesOwnerOnly) {
    namespace fs = std::filesystem;
    Studio::Options options;
    options.noIndex = true;
    options.prepareHome = [](const fs::path& home) {
        const fs::path folder = home / ".local/share/Zorvane";
        fs::create_directories(folder);
        // Readable and searchable by everyone, as an existing folder might be; opening the library
        // must tighten it from 0755 to 0700.
        fs::permissions(folder, fs::perms(0755));
    };
    Studio studio(options);
    const fs::perms mode = fs::status(studio.databasePath().parent_path()).permissions();
    // The mask drops special bits such as set-group-ID, which a folder can inherit from its
    // parent, and leaves only the permission bits to compare.
    EXPECT_EQ(mode & fs::perms::all, fs::perms::owner_all);
}

TEST(Selection, ReloadKeepsAStillListedSelectionOnlyWithoutTheFlag) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    vm.selectBook("c");
    // Seven serves as a marker: selecting a book sets the panel index again, so the marker
    // survives only if the reload did not go through a selection.
    vm.setSelectedPanelIndex(7);
    vm.reloadBooks(false);
    EXPECT_EQ(vm.selectedBookId(), "c");
    EXPECT_EQ(vm.currentBeats().size(), 2u);
    EXPECT_EQ(vm.selectedPanelIndex(), 7);  // only the beats were reloaded
    vm.reloadBooks(true);
    // With the flag set the selection returns to the first listed book, although c is still in the
    // list.
    EXPECT_EQ(vm.selectedBookId(), "a");
}

TEST(Selection, SelectingABookPositionsItAtItsBookmark) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    vm.setSelectedCastFilter("Watson");
    vm.setRecapBannerText("r");
    vm.setNewTakeStatusNote("n");
    // Building the fixture may already have stopped the theater, so only the increase counts.
    const int stopsBefore = studio.theater->stopCount;
    // Book a is already selected at this point. Selecting it again must still stop playback, clear
    // the filter and notes, and go back to the bookmark.
    vm.selectBook("a");
    EXPECT_GT(studio.theater->stopCount, stopsBefore);
    EXPECT_FALSE(vm.selectedCastFilter());
    EXPECT_FALSE(vm.recapBannerText());
    EXPECT_FALSE(vm.newTakeStatusNote());
    EXPECT_EQ(vm.activeBeatId(), "a-b1");  // first beat of bookmark page 3
    EXPECT_EQ(vm.selectedPanelIndex(), 2);
    EXPECT_EQ(vm.selectedAmbient(), AmbientSoundscape::studyFireplace);
    EXPECT_EQ(vm.stageMode(), StageDisplayMode::comicStrip);
    const SpatialSceneSnapshot& scene = studio.room->snapshots.back();
    EXPECT_EQ(scene.chapterTitle, "Capítulo 1");
    EXPECT_EQ(scene.pageIndex, 3);
    EXPECT_EQ(scene.speakerName, "Watson");
    EXPECT_EQ(scene.excerpt, "Texto 1 de a");
    EXPECT_EQ(scene.ambientTitle,
              std::string(title(AmbientSoundscape::studyFireplace, AppLanguage::spanish)));

    vm.selectBook("c");
    EXPECT_EQ(vm.stageMode(), StageDisplayMode::interactiveCanvas);
    EXPECT_EQ(vm.activeBeatId(), "c-b0");
}

TEST(Selection, BookWithoutBeatsGetsPanelOneAndASceneFromTheBook) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    // Set away from 1 first, so that the 1 expected below must have been written by the selection.
    vm.setSelectedPanelIndex(5);
    vm.selectBook("b");
    EXPECT_TRUE(vm.currentBeats().empty());
    EXPECT_EQ(vm.selectedPanelIndex(), 1);
    const SpatialSceneSnapshot& scene = studio.room->snapshots.back();
    // Without a beat to describe, the scene uses the book's title as its chapter and leaves the
    // excerpt empty.
    EXPECT_EQ(scene.chapterTitle, "Libro b");
    EXPECT_EQ(scene.pageIndex, 1);
    EXPECT_EQ(scene.speakerName, "Ana");
    EXPECT_EQ(scene.excerpt, "");
}

TEST(Selection, UnknownIdKeepsTheIdEmptiesBeatsAndFallsBackForTheCurrentBook) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    const std::size_t scenes = studio.room->snapshots.size();
    vm.selectBook("missing");
    EXPECT_EQ(vm.selectedBookId(), "missing");
    EXPECT_TRUE(vm.currentBeats().empty());
    EXPECT_FALSE(vm.activeBeatId());
    ASSERT_TRUE(vm.currentBook());
    // The selected id and the current book can disagree: the id stays "missing" while the current
    // book falls back to the first one. Code that needs the selected book itself has to compare
    // the ids.
    EXPECT_EQ(vm.currentBook()->id, "a");
    EXPECT_EQ(studio.room->snapshots.size(), scenes);  // the scene is not refreshed
}

// A book of three beats past what is read at once: its first beat's text alone fills
// the budget's bytes. Its bookmark is page 2; page 3 holds a beat on panel 3.
void fillWithALargeBook(ZorvaneIndex& index) {
    fillThreeBooks(index);
    std::vector<SceneBeat> beats{makeBeat("huge", 0, 1), makeBeat("huge", 1, 2, "Watson", 2),
                                 makeBeat("huge", 2, 3, "Ana", 3)};
    beats[0].textES = std::string(ZorvaneViewModel::kBeatsReadAtOnce.textBytes, 'x');
    index.upsert(makeBook("huge", 3, 2, 4000), beats);
}

// Until its beats are read off the main thread the book lists none and none is active,
// so the theater has nothing to start on; then the whole list shows, with the beat of
// the bookmark as it stands then (moved meanwhile) active and in the 3D Room.
TEST(Selection, ALargeBookIsReadOffTheMainThreadAndShownWhole) {
    for (const bool fileLibrary : {true, false}) {
        Studio::Options options = threeBooks(fileLibrary);
        options.fill = fillWithALargeBook;
        Studio studio(options);
        ZorvaneViewModel& vm = *studio.vm;
        vm.selectBook("huge");
        EXPECT_TRUE(vm.isReadingBeats());
        EXPECT_EQ(vm.selectedBookId(), "huge");
        EXPECT_TRUE(vm.currentBeats().empty());
        EXPECT_FALSE(vm.activeBeatId());
        EXPECT_EQ(vm.selectedPanelIndex(), 1);
        EXPECT_EQ(studio.room->snapshots.back().bookTitle, "Libro huge");
        EXPECT_EQ(studio.room->snapshots.back().excerpt, "");
        vm.toggleTheaterPlayback();
        EXPECT_TRUE(studio.theater->starts.empty());
        vm.setBookmarkPage(3);
        ASSERT_TRUE(pumpUntil([&] { return !vm.isReadingBeats(); }));
        EXPECT_TRUE(vm.currentBeats() == vm.index().beats("huge")) << fileLibrary;
        EXPECT_EQ(vm.activeBeatId(), "huge-b2");
        EXPECT_EQ(vm.selectedPanelIndex(), 3);
        EXPECT_EQ(studio.room->snapshots.back().excerpt, "Texto 2 de huge");
        EXPECT_FALSE(vm.statusBanner());
    }
}

// A selection made while a large book is read wins: the read is stopped and what it
// read, if anything, is never shown; a reload of the large book reads it aside again.
TEST(Selection, ASelectionWhileALargeBookIsReadWins) {
    Studio::Options options = threeBooks(true);
    options.fill = fillWithALargeBook;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    vm.selectBook("huge");
    vm.selectBook("c");
    EXPECT_EQ(vm.currentBeats().size(), 2u);
    ASSERT_TRUE(pumpUntil([&] { return !vm.isReadingBeats(); }));
    EXPECT_EQ(vm.selectedBookId(), "c");
    EXPECT_EQ(vm.currentBeats().size(), 2u);
    EXPECT_EQ(vm.activeBeatId(), "c-b0");

    vm.selectBook("huge");
    ASSERT_TRUE(pumpUntil([&] { return !vm.isReadingBeats(); }));
    vm.setActiveBeatId("huge-b1");
    vm.reloadBooks(false);
    // The list shown stays until the new one is read, the active beat throughout.
    EXPECT_EQ(vm.currentBeats().size(), 3u);
    EXPECT_TRUE(vm.isReadingBeats());
    ASSERT_TRUE(pumpUntil([&] { return !vm.isReadingBeats(); }));
    EXPECT_EQ(vm.currentBeats().size(), 3u);
    EXPECT_EQ(vm.activeBeatId(), "huge-b1");
}

// A panel chosen while a large book is read, by a new take or a tap on the stage, was
// asked after the selection: the list's arrival makes the bookmark's beat active but
// leaves that panel selected.
TEST(Selection, APanelChosenWhileALargeBookIsReadStaysSelected) {
    struct Case {
        const char* name;
        std::function<void(ZorvaneViewModel&)> choose;
        std::int64_t panel;
    };
    const Case cases[] = {
        {"new take", [](ZorvaneViewModel& vm) { vm.requestNewTakeWithAnchor(); }, 1},
        {"stage tap", [](ZorvaneViewModel& vm) { vm.setSelectedPanelIndex(3); }, 3},
    };
    for (const Case& c : cases) {
        Studio::Options options = threeBooks(true);
        options.fill = fillWithALargeBook;
        Studio studio(options);
        ZorvaneViewModel& vm = *studio.vm;
        vm.selectBook("huge");
        ASSERT_TRUE(vm.isReadingBeats());
        c.choose(vm);
        EXPECT_EQ(vm.selectedPanelIndex(), c.panel) << c.name;
        ASSERT_TRUE(pumpUntil([&] { return !vm.isReadingBeats(); }));
        EXPECT_EQ(vm.currentBeats().size(), 3u) << c.name;
        EXPECT_EQ(vm.activeBeatId(), "huge-b1") << c.name;
        EXPECT_EQ(vm.selectedPanelIndex(), c.panel) << c.name;
    }
}

TEST(Derived, FilteredBeatsAndPanelsAndTypeScale) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    vm.setSelectedCastFilter("Watson");
    EXPECT_EQ(vm.filteredBeats().size(), 2u);
    vm.setSelectedCastFilter("watson");  // case counts
    EXPECT_TRUE(vm.filteredBeats().empty());
    vm.setSelectedCastFilter(std::nullopt);
    EXPECT_EQ(vm.filteredBeats().size(), 4u);

    vm.setSelectedPanelIndex(2);
    EXPECT_EQ(vm.currentVisualPanel()->id, "a-p2");
    vm.setSelectedPanelIndex(9);
    // No panel has index 9, so the first panel is shown instead of none. Only a book without
    // panels, such as b below, gives an empty result.
    EXPECT_EQ(vm.currentVisualPanel()->id, "a-p1");
    vm.selectBook("b");
    EXPECT_FALSE(vm.currentVisualPanel());

    EXPECT_EQ(vm.currentSuggestedQuestions().size(), 3u);

    struct Case {
        double scale;
        double factor;
    };
    // The factor is held between 1.0 and 2.0: 0.5 is raised to 1.0, 1.3 passes unchanged and 3.0
    // is cut to 2.0.
    for (Case c : {Case{0.5, 1.0}, Case{1.3, 1.3}, Case{3.0, 2.0}}) {
        vm.setUiScale(c.scale);
        EXPECT_DOUBLE_EQ(vm.typeScale().factor(), c.factor) << c.scale;
    }
}

TEST(Derived, NoBookMeansNoSuggestionsNoPanelNoScene) {
    Studio studio;
    EXPECT_TRUE(studio.vm->currentSuggestedQuestions().empty());
    EXPECT_FALSE(studio.vm->currentVisualPanel());
    studio.vm->toggleLanguage();
    // Still the single scene from construction: changing the language without a book sends nothing
    // to the room.
    EXPECT_EQ(studio.room->snapshots.size(), 1u);
}

}  // namespace
}  // namespace zorv::studiotest
