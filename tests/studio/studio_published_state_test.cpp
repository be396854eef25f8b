/*
 * Checks the view model's observable state: what each listed property starts at, and that an
 * assignment is announced before it is stored. A table of cases hides each property's type behind
 * one callable, and a single view model passes through all of them in order, so every case leaves
 * its new value behind for the ones after it. The remaining tests cover a toggle that flips a
 * value in place, the equality of the undo entry held by one of those properties, and which Qt
 * libraries are loaded in the test process.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "removed_book_undo_entry.h"
#include "studio_test_support.h"

namespace zorv::studiotest {
namespace {

using VM = ZorvaneViewModel;

// One row of the table with its value type erased, so that a bool, a double and a list of books
// can sit in the same vector. The type survives only inside the callable.
struct PropertyCase {
    // Prefixed to the failure messages, since all rows run inside one test and the line number
    // alone would not tell which property failed.
    const char* name;
    // Runs the whole sequence on the given view model and leaves the property at its new value. It
    // does not restore the default.
    std::function<void(VM&)> check;
};

// Default, then two assignments of the same new value: each announces exactly once on
// the object and once on the property's own stream, before the value is stored.
template <class T>
PropertyCase propertyCase(const char* name, const T& (VM::*get)() const, void (VM::*set)(T),
                          void (VM::*willChange)(const T&), T expectedDefault, T other) {
    // Captures by value because the callable runs after propertyCase has returned; references to
    // its parameters would dangle by then. The inner slots capture by reference instead, as they
    // live only as long as one run.
    return {name, [=](VM& vm) {
                // Read before anything is connected or assigned. As the view model is shared by
                // all rows, this also fails if an earlier row's setter changed this property.
                EXPECT_TRUE((vm.*get)() == expectedDefault) << name << ": default";
                int objectSignals = 0;
                int ownSignals = 0;
                // Starts true and is combined with && on each signal, so one wrong reading in
                // either round keeps it false until it is checked at the end.
                bool observerSawOld = true;
                bool streamCarriedNew = true;
                // The value a slot should still find in the getter while the signal is firing. It
                // has to be moved on between the two assignments.
                T expectedOld = expectedDefault;
                // The object signal carries no value and is shared by all properties, so the slot
                // can only count it and read the getter. A setter that also assigned a second
                // property would show up here as an extra count.
                auto a = QObject::connect(&vm, &VM::objectWillChange, [&] {
                    ++objectSignals;
                    observerSawOld = observerSawOld && (vm.*get)() == expectedOld;
                });
                // The property's own signal brings the incoming value, so both sides can be
                // compared at once: for uiScale the argument must be 1.45 while the getter still
                // returns 1.0.
                auto b = QObject::connect(&vm, willChange, [&](const T& value) {
                    ++ownSignals;
                    streamCarriedNew =
                        streamCarriedNew && value == other && (vm.*get)() == expectedOld;
                });
                (vm.*set)(other);
                // Exactly one, not at least one: a setter that announced both before and after
                // storing would count 2 here.
                EXPECT_EQ(objectSignals, 1) << name;
                EXPECT_EQ(ownSignals, 1) << name;
                // The signals alone do not prove the assignment took effect, so the stored value
                // is read back once the setter has returned.
                EXPECT_TRUE((vm.*get)() == other) << name << ": stored";
                // From here the old value is the new one. Without this step the second assignment
                // would be compared with the default and fail, although the getter rightly returns
                // the value stored by the first.
                expectedOld = other;
                (vm.*set)(other);  // the same value is announced again
                // The counters are not reset, so 2 means one more signal for the repeated value. A
                // setter that skipped equal values would stay at 1.
                EXPECT_EQ(objectSignals, 2) << name;
                EXPECT_EQ(ownSignals, 2) << name;
                // Covers both rounds, but only the first can tell early from late: in the second
                // the old and the new value are equal.
                EXPECT_TRUE(observerSawOld)
                    << name << ": the will-change observer must read the old value";
                EXPECT_TRUE(streamCarriedNew)
                    << name << ": the stream carries the new value before it is stored";
                // The slots refer to locals of this run while the view model lives on. Left
                // connected, the object slot would fire on the next row's assignment and write to
                // variables that no longer exist.
                QObject::disconnect(a);
                QObject::disconnect(b);
            }};
}

TEST(PublishedState, EveryPropertyStartsAtItsDefaultAndAnnouncesEachAssignmentOnce) {
    // A fixed instant, five seconds after the clock's epoch, keeps the message and the undo entry
    // the same on every run.
    const auto instant = std::chrono::system_clock::time_point(std::chrono::seconds(5));
    const DialogueMessage message{.id = "m",
                                  .mode = DialogueMode::deepAuthorCollection,
                                  .question = "¿Quién?",
                                  .answer = "Ana",
                                  .citations = {},
                                  .spoilerBoundPage = 3,
                                  .blockedFutureSpoiler = false,
                                  .timestamp = instant};
    Studio studio;  // empty library, no seeding: every property at its default
    // What the initialiser loaded: the four assistants, none connected on a new home.
    const std::vector<ZorvAIAgentStatus> loadedStatuses = studio.vm->agentStatuses();
    // Stops the test at once on a wrong count, because this list serves below as the expected
    // default of agentStatuses.
    ASSERT_EQ(loadedStatuses.size(), 4u);
    for (const ZorvAIAgentStatus& status : loadedStatuses) EXPECT_FALSE(status.isConnected);
    // The value type is spelled out on each row because the plain arguments would not deduce it: 1
    // is an int where the panel index is std::int64_t, and "x" is no optional string. The second
    // value must differ from the default, or the stored check would pass with a setter that does
    // nothing.
    const std::vector<PropertyCase> cases{
        propertyCase<AppLanguage>("language", &VM::language, &VM::setLanguage,
                                  &VM::languageWillChange, AppLanguage::spanish,
                                  AppLanguage::english),
        propertyCase<double>("uiScale", &VM::uiScale, &VM::setUiScale, &VM::uiScaleWillChange, 1.0,
                             1.45),
        propertyCase<std::vector<BookRecord>>("books", &VM::books, &VM::setBooks,
                                              &VM::booksWillChange, {}, {makeBook("x", 2, 1)}),
        propertyCase<std::optional<std::string>>("selectedBookId", &VM::selectedBookId,
                                                 &VM::setSelectedBookId,
                                                 &VM::selectedBookIdWillChange, std::nullopt, "x"),
        propertyCase<std::vector<SceneBeat>>("currentBeats", &VM::currentBeats,
                                             &VM::setCurrentBeats, &VM::currentBeatsWillChange, {},
                                             {makeBeat("x", 0, 1)}),
        propertyCase<std::optional<std::string>>(
            "selectedCastFilter", &VM::selectedCastFilter, &VM::setSelectedCastFilter,
            &VM::selectedCastFilterWillChange, std::nullopt, "Watson"),
        propertyCase<std::optional<std::string>>("activeBeatId", &VM::activeBeatId,
                                                 &VM::setActiveBeatId, &VM::activeBeatIdWillChange,
                                                 std::nullopt, "x-b0"),
        propertyCase<std::optional<RemovedBookUndoEntry>>(
            "undoEntry", &VM::undoEntry, &VM::setUndoEntry, &VM::undoEntryWillChange, std::nullopt,
            RemovedBookUndoEntry{makeBook("x", 2, 1), {makeBeat("x", 0, 1)}, instant}),
        propertyCase<bool>("isTheaterPlaying", &VM::isTheaterPlaying, &VM::setIsTheaterPlaying,
                           &VM::isTheaterPlayingWillChange, false, true),
        propertyCase<bool>("isAmbientEnabled", &VM::isAmbientEnabled, &VM::setIsAmbientEnabled,
                           &VM::isAmbientEnabledWillChange, true, false),
        propertyCase<bool>("isAutoFoleyEnabled", &VM::isAutoFoleyEnabled,
                           &VM::setIsAutoFoleyEnabled, &VM::isAutoFoleyEnabledWillChange, true,
                           false),
        propertyCase<AmbientSoundscape>("selectedAmbient", &VM::selectedAmbient,
                                        &VM::setSelectedAmbient, &VM::selectedAmbientWillChange,
                                        AmbientSoundscape::steamPlatform,
                                        AmbientSoundscape::nightRain),
        propertyCase<std::string>("lastFoleyFeedback", &VM::lastFoleyFeedback,
                                  &VM::setLastFoleyFeedback, &VM::lastFoleyFeedbackWillChange, "",
                                  "Reloj · 1.0 ms"),
        propertyCase<StageDisplayMode>("stageMode", &VM::stageMode, &VM::setStageMode,
                                       &VM::stageModeWillChange, StageDisplayMode::comicStrip,
                                       StageDisplayMode::videoLoop),
        propertyCase<std::int64_t>("selectedPanelIndex", &VM::selectedPanelIndex,
                                   &VM::setSelectedPanelIndex, &VM::selectedPanelIndexWillChange, 1,
                                   3),
        propertyCase<std::optional<std::string>>(
            "recapBannerText", &VM::recapBannerText, &VM::setRecapBannerText,
            &VM::recapBannerTextWillChange, std::nullopt, "Resumen"),
        propertyCase<std::optional<std::string>>(
            "newTakeStatusNote", &VM::newTakeStatusNote, &VM::setNewTakeStatusNote,
            &VM::newTakeStatusNoteWillChange, std::nullopt, "Nota"),
        propertyCase<double>("canvasSolarMass", &VM::canvasSolarMass, &VM::setCanvasSolarMass,
                             &VM::canvasSolarMassWillChange, 1.6, 2.5),
        propertyCase<double>("canvasTrainVelocity", &VM::canvasTrainVelocity,
                             &VM::setCanvasTrainVelocity, &VM::canvasTrainVelocityWillChange, 0.65,
                             0.9),
        propertyCase<DialogueMode>(
            "dialogueMode", &VM::dialogueMode, &VM::setDialogueMode, &VM::dialogueModeWillChange,
            DialogueMode::protagonistSpoilerSafe, DialogueMode::deepAuthorCollection),
        propertyCase<std::string>("questionInput", &VM::questionInput, &VM::setQuestionInput,
                                  &VM::questionInputWillChange, "", "¿Dónde?"),
        propertyCase<std::vector<DialogueMessage>>("dialogueHistory", &VM::dialogueHistory,
                                                   &VM::setDialogueHistory,
                                                   &VM::dialogueHistoryWillChange, {}, {message}),
        propertyCase<bool>("showMicPermissionSheet", &VM::showMicPermissionSheet,
                           &VM::setShowMicPermissionSheet, &VM::showMicPermissionSheetWillChange,
                           false, true),
        propertyCase<bool>("showGuideSheet", &VM::showGuideSheet, &VM::setShowGuideSheet,
                           &VM::showGuideSheetWillChange, false, true),
        propertyCase<std::int64_t>("guideInitialTab", &VM::guideInitialTab, &VM::setGuideInitialTab,
                                   &VM::guideInitialTabWillChange, 0, 4),
        propertyCase<bool>("showAIStudioSheet", &VM::showAIStudioSheet, &VM::setShowAIStudioSheet,
                           &VM::showAIStudioSheetWillChange, false, true),
        propertyCase<bool>("showSpatialRoomSheet", &VM::showSpatialRoomSheet,
                           &VM::setShowSpatialRoomSheet, &VM::showSpatialRoomSheetWillChange, false,
                           true),
        propertyCase<bool>("showAboutSheet", &VM::showAboutSheet, &VM::setShowAboutSheet,
                           &VM::showAboutSheetWillChange, false, true),
        propertyCase<std::optional<DRMDetectionInfo>>(
            "drmAlertInfo", &VM::drmAlertInfo, &VM::setDrmAlertInfo, &VM::drmAlertInfoWillChange,
            std::nullopt,
            DRMDetectionInfo("x.epub", BookSourceFormat::epub, "protegido", "protected")),
        propertyCase<std::optional<std::string>>("statusBanner", &VM::statusBanner,
                                                 &VM::setStatusBanner, &VM::statusBannerWillChange,
                                                 std::nullopt, "Hecho"),
        propertyCase<std::vector<ZorvAIAgentStatus>>(
            "agentStatuses", &VM::agentStatuses, &VM::setAgentStatuses,
            &VM::agentStatusesWillChange, loadedStatuses,
            {ZorvAIAgentStatus{ZorvAIAgentKind::opencode, true, "/x/opencode.json", std::nullopt}}),
        propertyCase<VisualStudioEndpointConfig>(
            "visualStudioConfig", &VM::visualStudioConfig, &VM::setVisualStudioConfig,
            &VM::visualStudioConfigWillChange,
            VisualStudioEndpointConfig{"", "Estudio Visual Local / BYOK", true},
            VisualStudioEndpointConfig{"http://localhost:7860/v1", "Mío", false}),
        propertyCase<bool>("spatialServerRunning", &VM::spatialServerRunning,
                           &VM::setSpatialServerRunning, &VM::spatialServerRunningWillChange, false,
                           true),
        propertyCase<std::string>("spatialServerURL", &VM::spatialServerURL,
                                  &VM::setSpatialServerURL, &VM::spatialServerURLWillChange, "",
                                  "http://127.0.0.1:8765"),
        propertyCase<bool>("spatialAllowLAN", &VM::spatialAllowLAN, &VM::setSpatialAllowLAN,
                           &VM::spatialAllowLANWillChange, false, true),
    };
    // Guards against a row dropped by accident. Adding a row for a new property means raising this
    // number too.
    EXPECT_EQ(cases.size(), 35u);
    for (const PropertyCase& c : cases) c.check(*studio.vm);
}

// The toggle computes the new value itself instead of receiving it, so this checks that it still
// announces like a plain assignment. Ambient sound starts enabled, hence one flip must stream
// false and leave false stored.
TEST(PublishedState, InPlaceFlipAnnouncesOnceAndLeavesTheOppositeValue) {
    Studio studio;
    int announcements = 0;
    // Keeps the values and not just a count, so that one comparison proves both that a single
    // signal came and that it carried false.
    std::vector<bool> streamed;
    QObject::connect(studio.vm.get(), &VM::objectWillChange, [&] { ++announcements; });
    QObject::connect(studio.vm.get(), &VM::isAmbientEnabledWillChange,
                     [&](bool v) { streamed.push_back(v); });
    studio.vm->toggleAmbient();
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(streamed, std::vector<bool>{false});
    EXPECT_FALSE(studio.vm->isAmbientEnabled());
}

// Each variant starts as a copy of the base and departs from it in one field only, so a wrong
// result points at the part of the comparison that is missing.
TEST(RemovedBookUndoEntry, EqualityComparesBookBeatsAndInstant) {
    const auto t = std::chrono::system_clock::time_point(std::chrono::seconds(10));
    const std::vector<SceneBeat> beats{makeBeat("a", 0, 1), makeBeat("a", 1, 2)};
    const RemovedBookUndoEntry base{makeBook("a", 3, 1), beats, t};
    RemovedBookUndoEntry otherInstant = base;
    // The smallest difference tried: a comparison rounded to seconds or milliseconds would see 10
    // s on both sides and call them equal.
    otherInstant.expiresAt += std::chrono::nanoseconds(1);
    RemovedBookUndoEntry otherText = base;
    std::vector<SceneBeat> changed = beats;
    // Only the second beat's English text changes; its id and the number of beats stay. Comparing
    // ids, counts or just the first beat would miss it.
    changed[1].textEN += "!";
    otherText.beats = changed;
    RemovedBookUndoEntry fewerBeats = base;
    // A true prefix of the base list, one beat against two. Comparing only up to the shorter
    // length would wrongly find them equal.
    fewerBeats.beats = std::vector<SceneBeat>{beats[0]};
    // The same beats in a list of their own are equal too.
    RemovedBookUndoEntry sameBeats = base;
    sameBeats.beats = beats;
    RemovedBookUndoEntry otherBook = base;
    // The bookmark moves from page 1 to 2 under the same book id, so comparing books by id alone
    // is not enough.
    otherBook.book.currentBookmarkPage = 2;
    struct Case {
        const char* name;
        RemovedBookUndoEntry other;
        bool equal;
    };
    const Case cases[] = {{"copy", base, true},
                          {"same beats apart", sameBeats, true},
                          {"instant", otherInstant, false},
                          {"beat text", otherText, false},
                          {"beat count", fewerBeats, false},
                          {"book", otherBook, false}};
    // Expects rather than asserts, so one wrong variant does not hide the others, and the name
    // says which it was.
    for (const Case& c : cases) EXPECT_EQ(base == c.other, c.equal) << c.name;
    // Two entries built separately with no beats at all: empty lists must count as equal when the
    // book and instant match.
    const RemovedBookUndoEntry empty1{makeBook("a", 3, 1), {}, t};
    const RemovedBookUndoEntry empty2{makeBook("a", 3, 1), {}, t};
    EXPECT_TRUE(empty1 == empty2);
}

// The studio state must stay usable without a display: nothing may pull in QtGui.
TEST(StudioLinkage, TheStudioLibraryLoadsWithoutQtGui) {
    // On Linux this lists the files mapped into the running process. It therefore covers
    // everything the test program has loaded, directly or through another library, and not the
    // studio library alone.
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    // Must be found for the two checks below to mean anything: if the file could not be read the
    // text would be empty, and the absence of the other libraries would pass by itself.
    EXPECT_NE(text.str().find("libQt6Core"), std::string::npos);
    EXPECT_EQ(text.str().find("libQt6Gui"), std::string::npos);
    EXPECT_EQ(text.str().find("libQt6Widgets"), std::string::npos);
}

}  // namespace
}  // namespace zorv::studiotest
