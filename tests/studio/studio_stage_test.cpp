/*
 * Drives a view model through a `Studio` and checks what each action hands to the engines and what
 * the view model then shows. A test acts on the view model, reads the calls the scripted engines
 * recorded, and plays the engine's part with `speak` or an emitted signal. Signals from the
 * theater take effect on a later turn of the event loop, so they are checked after a pump, while
 * the beat handler acts inside the call. The replaced global `operator new` lets two tests count
 * copies of megabyte texts.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <cstdlib>
#include <functional>
#include <new>

#include "studio_test_support.h"
#include "text/graphemes.h"

// Counts the allocations of a megabyte or more made on a thread while it counts: each
// copy of a text of that size is one.
namespace {
// The tests build texts of exactly this length, so the buffer of one copy, text plus terminator,
// passes the limit and counts as one. Ids and other short strings stay far below it.
constexpr std::size_t kLargeAllocation = std::size_t{1} << 20;
// Thread-local, so work on another thread can't add to the count. Both start from constants, so
// `operator new` can read them even before `main` begins.
thread_local bool t_countingLarge = false;
thread_local int t_largeAllocations = 0;
}  // namespace

// Replaces the allocator for the whole test program, so it has to make do with `malloc`: anything
// here that used `new` would call itself. `malloc(0)` may return null without having failed, hence
// the request for one byte; a null after that means memory ran out.
void* operator new(std::size_t size) {
    if (t_countingLarge && size >= kLargeAllocation) ++t_largeAllocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
// Memory from the `operator new` above came from `malloc`, so it has to go back through `free`.
// The sized form is replaced too, as the compiler may call either.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace zorv::studiotest {
namespace {

int largeAllocationsDuring(const std::function<void()>& operation) {
    t_largeAllocations = 0;
    t_countingLarge = true;
    operation();
    t_countingLarge = false;
    return t_largeAllocations;
}

using namespace std::chrono_literals;

// Returns a copy, which stays usable when the view model replaces its list. An unknown id throws,
// which fails the test with that id in the message.
SceneBeat beat(const ZorvaneViewModel& vm, const std::string& id) {
    for (const SceneBeat& b : vm.currentBeats()) {
        if (b.id == id) return b;
    }
    throw std::runtime_error("no beat " + id);
}

// The bookmark of book "a" is on page 3, whose first beat is a-b1, spoken by Watson. The filter
// keeps a-b1 and a-b3, so play starts at a-b1.
TEST(Theater, PlayHandsTheFilteredBeatsFromTheActiveOneAndFollowsTheEngineFlag) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    vm.setSelectedCastFilter("Watson");
    vm.toggleAutoFoley();
    vm.toggleTheaterPlayback();
    ASSERT_EQ(studio.theater->starts.size(), 1u);
    const ScriptedTheater::Start& start = studio.theater->starts[0];
    EXPECT_EQ(start.bookId, "a");
    EXPECT_EQ(start.beatIds(), (std::vector<std::string>{"a-b1", "a-b3"}));
    EXPECT_EQ(start.startingAt, "a-b1");
    EXPECT_TRUE(start.ambientEnabled);
    EXPECT_FALSE(start.autoFoley);
    EXPECT_FALSE(vm.isTheaterPlaying());  // only the engine's flag makes it true

    emit studio.theater->isPlayingChanged(true);
    EXPECT_FALSE(vm.isTheaterPlaying());  // delivered on a later turn of the loop
    ASSERT_TRUE(pumpUntil([&] { return vm.isTheaterPlaying(); }));

    const int stops = studio.theater->stopCount;
    vm.toggleTheaterPlayback();
    EXPECT_EQ(studio.theater->stopCount, stops + 1);
    // The scripted `stop` emits nothing, so the view model has cleared the flag itself without
    // waiting for the engine.
    EXPECT_FALSE(vm.isTheaterPlaying());
    EXPECT_EQ(studio.theater->starts.size(), 1u);
}

// Starting copies no beat: the engine gets the published list itself, whole or through
// the cast filter's positions in it, however long its texts are.
TEST(Theater, PlayCopiesNoBeatOfThePublishedList) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    // A copy, edited and published before counting starts. With both texts at a megabyte, copying
    // one beat would count as two, and copying the list of four as eight.
    std::vector<SceneBeat> beats = vm.currentBeats();
    for (SceneBeat& b : beats) b.textES = b.textEN = std::string(kLargeAllocation, 'x');
    vm.setCurrentBeats(beats);
    for (const std::optional<std::string>& filter :
         {std::optional<std::string>(), std::optional<std::string>("Watson")}) {
        vm.setSelectedCastFilter(filter);
        // The scripted theater doesn't report that it plays, so the second round's toggle starts
        // again instead of stopping.
        EXPECT_EQ(largeAllocationsDuring([&] { vm.toggleTheaterPlayback(); }), 0)
            << filter.value_or("whole cast");
        ASSERT_FALSE(studio.theater->starts.empty());
        // Equal pointers prove that the queue holds the published list itself, which comparing the
        // contents would not show.
        EXPECT_EQ(studio.theater->starts.back().beats.beats().shared().get(),
                  vm.sharedCurrentBeats().get());
        EXPECT_EQ(studio.theater->starts.back().beatIds().size(), filter ? 2u : 4u);
    }
}

TEST(Theater, NothingStartsWithoutBeatsToPlay) {
    struct Case {
        const char* name;
        std::optional<std::string> book;
        std::optional<std::string> filter;
    };
    const Case cases[] = {{"filter naming nobody", "a", "Moriarty"},
                          {"book without beats", "b", std::nullopt}};
    for (const Case& c : cases) {
        Studio studio(threeBooks());
        studio.vm->selectBook(c.book);
        studio.vm->setSelectedCastFilter(c.filter);
        studio.vm->toggleTheaterPlayback();
        EXPECT_TRUE(studio.theater->starts.empty()) << c.name;
    }
    Studio empty;
    empty.vm->toggleTheaterPlayback();
    EXPECT_TRUE(empty.theater->starts.empty());
}

TEST(Theater, EachSpokenBeatMovesTheBookmarkForwardAndTheRoomShowsThatBeat) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    // Starts from page 1 so that the move to page 3 can be seen; the fixture's bookmark is already
    // on 3.
    vm.setBookmarkPage(1);
    vm.toggleTheaterPlayback();
    std::vector<std::string> order;
    QObject::connect(
        &vm, &ZorvaneViewModel::activeBeatIdWillChange,
        [&](const std::optional<std::string>& id) { order.push_back(id.value_or("none")); });

    studio.theater->speak(beat(vm, "a-b2"));  // page 3, the page's second beat
    EXPECT_EQ(vm.index().loadBook("a")->currentBookmarkPage, 3);
    EXPECT_EQ(vm.selectedAmbient(), AmbientSoundscape::nightRain);
    const SpatialSceneSnapshot& scene = studio.room->snapshots.back();
    EXPECT_EQ(scene.excerpt, "Texto 2 de a");
    EXPECT_EQ(scene.pageIndex, 3);
    // The handler runs inside the engine's call; the engine's own value arrives later.
    EXPECT_EQ(order, (std::vector<std::string>{"a-b2", "a-b1"}));
    // The handler first shows a-b2, then a-b1, the first beat of the page the bookmark moved to.
    // The third change is the engine's queued id, which puts the highlight back on a-b2.
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(vm.activeBeatId(), "a-b2");

    studio.theater->speak(beat(vm, "a-b0"));  // an earlier page: the bookmark stays
    EXPECT_EQ(vm.index().loadBook("a")->currentBookmarkPage, 3);

    // Stopping publishes no beat: the last spoken one stays highlighted.
    emit studio.theater->activeBeatIdChanged(std::nullopt);
    emit studio.theater->isPlayingChanged(false);
    // Nothing should change, so there is no condition to wait for; the pump gives the queued
    // signals time to arrive before the checks.
    pumpFor(20ms);
    EXPECT_EQ(vm.activeBeatId(), "a-b0");
    EXPECT_FALSE(vm.isTheaterPlaying());
}

TEST(Theater, AHandlerCalledAfterTheViewModelIsGoneDoesNothing) {
    auto studio = std::make_unique<Studio>(threeBooks());
    studio->vm->toggleTheaterPlayback();
    // The handler and the beat are copied out first: the theater was handed to the view model, so
    // neither can be reached that way after the reset.
    IStudioTheater::BeatCallback handler = studio->theater->onBeat;
    const SceneBeat spoken = studio->vm->currentBeats()[0];
    QPointer<ZorvaneViewModel> alive(studio->vm.get());
    studio->vm.reset();
    EXPECT_TRUE(alive.isNull());
    handler(spoken);  // must not touch the destroyed view model
}

TEST(Sound, TogglesFlipTheFlagAndPushAllThreeSettings) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    vm.toggleAmbient();
    vm.toggleAutoFoley();
    using Settings = std::tuple<bool, AmbientSoundscape, bool>;
    // Each entry is ambience on, soundscape, automatic cues. Comparing the whole list also shows
    // that building the studio pushed no settings. The fireplace is the default from `makeBook`.
    EXPECT_EQ(studio.theater->settings,
              (std::vector<Settings>{{false, AmbientSoundscape::studyFireplace, true},
                                     {false, AmbientSoundscape::studyFireplace, false}}));
    vm.toggleAmbient();
    EXPECT_EQ(studio.theater->settings.back(),
              (Settings{true, AmbientSoundscape::studyFireplace, false}));
}

TEST(Sound, ChoosingAnAmbiencePlaysItOnlyWhenAmbienceIsOn) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    vm.selectAmbient(AmbientSoundscape::cosmicObservatory);
    ASSERT_EQ(studio.theater->foley.ambient.size(), 1u);
    EXPECT_EQ(studio.theater->foley.ambient[0],
              std::make_pair(true, AmbientSoundscape::cosmicObservatory));
    EXPECT_EQ(studio.room->snapshots.back().ambientTitle,
              std::string(title(AmbientSoundscape::cosmicObservatory, AppLanguage::spanish)));
    vm.toggleAmbient();
    vm.selectAmbient(AmbientSoundscape::nightRain);
    // Still one: turning ambience off goes through `updateSettings`, and a choice made while it is
    // off changes the selection without reaching the sound engine.
    EXPECT_EQ(studio.theater->foley.ambient.size(), 1u);
    EXPECT_EQ(vm.selectedAmbient(), AmbientSoundscape::nightRain);
}

TEST(Sound, CuePadReportsLabelAndLatency) {
    Studio studio(threeBooks());
    studio.vm->playFoleyCue(FoleyCue::steamWhistle);
    EXPECT_EQ(studio.vm->lastFoleyFeedback(),
              std::string(label(FoleyCue::steamWhistle, AppLanguage::spanish)) + " · 3.1 ms");
    studio.vm->toggleAutoFoley();  // the pads play whatever the automatic switch says
    studio.vm->toggleLanguage();
    // One decimal is shown, so 0.04 rounds to 0.0 just as 3.14159 gave 3.1 above.
    studio.theater->foley.latency = 0.04;
    studio.vm->playFoleyCue(FoleyCue::pageTurn);
    EXPECT_EQ(studio.vm->lastFoleyFeedback(),
              std::string(label(FoleyCue::pageTurn, AppLanguage::english)) + " · 0.0 ms");
    EXPECT_EQ(studio.theater->foley.cues.size(), 2u);
}

TEST(Stage, SelectingABeatShowsItAndFiresItsCueWhenAutomatic) {
    for (bool automatic : {true, false}) {
        Studio studio(threeBooks());
        ZorvaneViewModel& vm = *studio.vm;
        if (!automatic) vm.toggleAutoFoley();
        vm.selectBeat(beat(vm, "a-b1"));
        EXPECT_EQ(vm.activeBeatId(), "a-b1");
        EXPECT_EQ(vm.selectedPanelIndex(), 2);
        EXPECT_EQ(vm.selectedAmbient(), AmbientSoundscape::cosmicObservatory);
        EXPECT_EQ(studio.theater->foley.cues.size(), automatic ? 1u : 0u);
        EXPECT_EQ(vm.lastFoleyFeedback(), "");
        EXPECT_EQ(studio.room->snapshots.back().speakerName, "Watson");
        EXPECT_TRUE(studio.theater->foley.ambient.empty());  // the playing ambience is left alone
    }
}

// A beat whose texts run to a megabyte in each language, clicked, reached by the
// bookmark and spoken by the theater, with the real 3D Room server: its text is copied
// once, into the room's scene (whose excerpt is the beat's whole text), and the beat
// itself not at all.
TEST(Stage, ALongBeatIsCopiedOnlyIntoTheRoomsScene) {
    Studio::Options options;
    options.realRoom = true;
    options.fill = [](ZorvaneIndex& index) {
        // The long beat is the first on page 2 and the bookmark is on page 1, so the studio opens
        // on the short first beat.
        std::vector<SceneBeat> beats{makeBeat("big", 0, 1), makeBeat("big", 1, 2),
                                     makeBeat("big", 2, 2)};
        beats[1].textES = std::string(kLargeAllocation, 'e');
        beats[1].textEN = std::string(kLargeAllocation, 'n');
        index.upsert(makeBook("big", 2, 1), beats);
    };
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    ASSERT_EQ(vm.currentBeats().size(), 3u);
    // The one is the Spanish text going into the scene. A copy of the beat would add two more, one
    // for each language.
    EXPECT_EQ(largeAllocationsDuring([&] { vm.selectBeat(vm.currentBeats()[1]); }), 1);
    EXPECT_EQ(vm.activeBeatId(), "big-b1");
    vm.selectBeat(vm.currentBeats()[0]);
    EXPECT_EQ(largeAllocationsDuring([&] { vm.setBookmarkPage(2); }), 1);
    EXPECT_EQ(vm.activeBeatId(), "big-b1");
    vm.toggleTheaterPlayback();
    // Copied before counting starts. `speak` then passes the beat by reference, and its signal
    // carries the short id.
    const SceneBeat spoken = vm.currentBeats()[1];
    EXPECT_EQ(largeAllocationsDuring([&] { studio.theater->speak(spoken); }), 1);
    EXPECT_EQ(vm.activeBeatId(), "big-b1");
}

TEST(NewTake, PanelNumberIsCappedAtFourAndTheFourthIsReplaced) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    vm.selectBook("b");  // no panels
    struct Step {
        std::int64_t index;
        std::size_t panelsAfter;
    };
    // The last step repeats 4: with four panels in place, the next take gets number 4 again and
    // the count stays the same.
    const Step steps[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {4, 4}};
    for (const Step& step : steps) {
        // Take ids are made from the clock's whole seconds, so each step gets its own; the first
        // is b-take-1700000001.
        studio.clockNow += 1s;
        vm.requestNewTakeWithAnchor();
        const BookRecord book = *vm.currentBook();
        ASSERT_EQ(book.panels.size(), step.panelsAfter);
        const VisualPanelItem& panel = book.panels.back();
        EXPECT_EQ(panel.index, step.index);
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(studio.clockNow.time_since_epoch());
        EXPECT_EQ(panel.id, "b-take-" + std::to_string(seconds.count()));
        EXPECT_EQ(panel.titleES, std::to_string(step.index) + ". Nueva Toma · Foto Ancla");
        EXPECT_EQ(panel.titleEN, std::to_string(step.index) + ". New Take · Anchor Lock");
        EXPECT_EQ(panel.captionES, "Generada con continuidad de Foto Ancla desde Pág. 1.");
        EXPECT_EQ(panel.captionEN, "Generated with Anchor Photo continuity from Pg. 1.");
        EXPECT_EQ(panel.assetName, "studio_hero");
        EXPECT_EQ(panel.motionCaptionEN, "Synchronized take ready for AI Studio");
        EXPECT_EQ(vm.selectedPanelIndex(), step.index);
    }
}

TEST(NewTake, NoteCarriesTheFirst96CharactersOfTheBriefAndShowsTheStrip) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    vm.setStageMode(StageDisplayMode::videoLoop);
    vm.requestNewTakeWithAnchor();
    const BookRecord book = *vm.currentBook();
    const std::string brief =
        book.anchorProfile.renderPromptBrief("Texto 1 de a", AppLanguage::spanish);
    // The brief has to be longer than 96 for the cut to be tested. Both counts are in graphemes,
    // so an accented letter is one character, whatever its bytes.
    ASSERT_GT(text::graphemeCount(brief), 96u);
    EXPECT_EQ(vm.newTakeStatusNote(),
              "Foto Ancla enviada al Estudio IA: " + text::graphemePrefix(brief, 96) + "…");
    EXPECT_EQ(vm.stageMode(), StageDisplayMode::comicStrip);
    EXPECT_EQ(vm.selectedPanelIndex(), 3);
    EXPECT_EQ(book.panels.back().pageStart, 3);

    // Without an active beat the brief describes the book itself.
    vm.setActiveBeatId(std::nullopt);
    vm.toggleLanguage();
    vm.requestNewTakeWithAnchor();
    const std::string byTitle =
        vm.currentBook()->anchorProfile.renderPromptBrief("Book a", AppLanguage::english);
    EXPECT_EQ(vm.newTakeStatusNote(),
              "Anchor Photo sent to AI Studio: " + text::graphemePrefix(byTitle, 96) + "…");
}

TEST(NewTake, TwoTakesInTheSameSecondGetDistinctIds) {
    Studio studio(threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    // The studio's clock stands still unless a test moves it, so an id made of the book and the
    // seconds alone would repeat here.
    vm.requestNewTakeWithAnchor();
    vm.requestNewTakeWithAnchor();
    const BookRecord book = *vm.currentBook();
    ASSERT_EQ(book.panels.size(), 4u);
    EXPECT_NE(book.panels[2].id, book.panels[3].id);
}

TEST(NewTake, AFailedAppendShowsTheErrorInsteadOfTheNote) {
    // A file library, because the lock below is taken by a second connection to the same file.
    Studio studio(threeBooks(true));
    ZorvaneViewModel& vm = *studio.vm;
    {
        WriteLock lock(vm.index());
        vm.requestNewTakeWithAnchor();
    }
    EXPECT_FALSE(vm.newTakeStatusNote());
    ASSERT_TRUE(vm.statusBanner());
    EXPECT_EQ(vm.currentBook()->panels.size(), 2u);
    EXPECT_EQ(vm.selectedPanelIndex(), 2);
}

}  // namespace
}  // namespace zorv::studiotest
