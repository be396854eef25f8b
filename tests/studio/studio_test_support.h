/*
 * Builds a whole studio for a test: a temporary home, a library filled with known books, and
 * scripted engines that record their calls. `Studio` fills the library, passes factories to the
 * view model and keeps plain pointers to the engines they make, so a test can read the recorded
 * calls. The scripted engines report no change on their own: the test emits the signals or calls
 * the stored callbacks. Queued signals and timers then need `pumpUntil` or `pumpFor` to run the
 * event loop.
 */
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "iFilePicker.h"
#include "iRoomServer.h"
#include "iStudioTheater.h"
#include "iVoiceEar.h"
#include "library/zorvane_index.h"
#include "model/book_record.h"
#include "model/scene_beat.h"
#include "support/temp_home.h"
#include "support/test_books.h"
#include "zorvane_view_model.h"

namespace zorv::studiotest {

// Queued connections and timers need an application object on the test thread.
// A test that made a QApplication (the widget tests) gets that one back.
inline QCoreApplication& application() {
    if (QCoreApplication* existing = QCoreApplication::instance()) return *existing;
    // Qt keeps a reference to `argc` and the pointer `argv` for as long as the application lives,
    // so these have to be static too.
    static int argc = 1;
    static char name[] = "zorv_studio_tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

// Runs the main loop until `done` holds or the time is up; returns `done()`.
inline bool pumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    application();
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running the loop, even with a limit of zero.
    while (!done()) {
        if (timer.elapsed() > limit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline void pumpFor(std::chrono::milliseconds duration) {
    application();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < duration.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A fresh folder standing in for the user's home, removed at the end.
using TempHome = testing_support::TempHome;

// Holds the library file's write lock, as the bridge does while it writes: every
// write of the studio then fails with SQLite's busy code (at once: the index's own
// wait for the lock is shortened to nothing).
class WriteLock {
public:
    // The index has to be file-backed, as its path is dereferenced here; a library in memory has
    // no file to lock.
    explicit WriteLock(ZorvaneIndex& index) {
        index.lockedConnection()->setBusyTimeout(0);
        // A separate connection, because SQLite's lock doesn't hold back the connection that owns
        // it.
        sqlite3_open(index.databaseURL()->c_str(), &m_db);
        // IMMEDIATE takes the write lock now; a plain BEGIN would put it off until the first
        // write, and the studio could still write.
        sqlite3_exec(m_db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    }
    ~WriteLock() {
        sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }

private:
    sqlite3* m_db = nullptr;
};

struct ScriptedFoley final : IStudioFoley {
    std::vector<std::string>* log = nullptr;
    // In milliseconds, with more digits than the feedback line shows, so the rounding is tested.
    double latency = 3.14159;
    std::vector<FoleyCue> cues;
    std::vector<std::pair<bool, AmbientSoundscape>> ambient;

    void setAmbientEnabled(bool enabled, AmbientSoundscape soundscape) override {
        ambient.emplace_back(enabled, soundscape);
        if (log) log->push_back("ambient");
    }
    double triggerFoley(FoleyCue cue) override {
        cues.push_back(cue);
        return latency;
    }
};

// Plays nothing: records calls; the test speaks beats and publishes the engine's values.
class ScriptedTheater final : public IStudioTheater {
public:
    struct Start {
        std::string bookId;
        BeatQueue beats;  // as handed in: the list it shares is not copied
        std::optional<std::string> startingAt;
        AppLanguage language;
        bool ambientEnabled;
        bool autoFoley;

        // Goes through the queue's own indexing, so a filtered queue gives just the ids it would
        // play: for Watson in book "a", a-b1 and a-b3.
        std::vector<std::string> beatIds() const {
            std::vector<std::string> ids;
            for (std::size_t i = 0; i < beats.size(); ++i) ids.push_back(beats[i].id);
            return ids;
        }
    };
    std::vector<Start> starts;
    int stopCount = 0;
    int preloadCount = 0;
    std::vector<std::tuple<bool, AmbientSoundscape, bool>> settings;
    // The handler of the latest start. `stop` leaves it in place, so a test can still call it
    // afterwards.
    BeatCallback onBeat;
    ScriptedFoley foley;

    // Reports no playing state: until the test emits `isPlayingChanged(true)`, the view model sees
    // an engine that was started but isn't playing yet.
    void startTheater(const BookRecord& book, BeatQueue beats,
                      const std::optional<std::string>& startingAtBeatId, AppLanguage language,
                      bool ambientEnabled, bool autoFoley, BeatCallback onBeatChanged) override {
        starts.push_back(Start{book.id, std::move(beats), startingAtBeatId, language,
                               ambientEnabled, autoFoley});
        onBeat = std::move(onBeatChanged);
    }
    void stop() override { ++stopCount; }
    void updateSettings(bool ambientEnabled, AmbientSoundscape soundscape,
                        bool autoFoley) override {
        settings.emplace_back(ambientEnabled, soundscape, autoFoley);
    }
    void preloadVoicesAsync() override { ++preloadCount; }
    IStudioFoley& foleyEngine() override { return foley; }

    // What the real engine does as a beat starts: the handler, then its own values.
    void speak(const SceneBeat& beat) {
        // The handler is empty before the first start; then just the signal goes out. A queued
        // slot gets the id after the handler's changes are done.
        if (onBeat) onBeat(beat);
        emit activeBeatIdChanged(beat.id);
    }
};

class ScriptedRoom final : public IRoomServer {
public:
    // `Studio` puts the scene the room was made with in first, so `back()` is valid from the
    // beginning.
    std::vector<SpatialSceneSnapshot> snapshots;
    bool running = false;
    bool failStart = false;
    std::vector<std::pair<std::uint16_t, bool>> startCalls;
    int stopCount = 0;

    std::string start(std::uint16_t port, bool allowLAN) override {
        // Noted before the failure below, so a refused start counts as a call too, and `running`
        // stays as it was.
        startCalls.emplace_back(port, allowLAN);
        if (failStart) throw std::system_error(std::make_error_code(std::errc::address_in_use));
        running = true;
        return "http://127.0.0.1:" + std::to_string(port);
    }
    void stop() override {
        ++stopCount;
        running = false;
    }
    void updateSnapshot(SpatialSceneSnapshot snapshot) override {
        snapshots.push_back(std::move(snapshot));
    }
    bool isRunning() const override { return running; }
};

class ScriptedVoiceEar final : public IVoiceEar {
public:
    bool listening = false;
    std::string note;
    MicrophonePermissionStatus permission = MicrophonePermissionStatus::notDetermined;
    std::vector<std::string> calls;
    // The callback of the latest request or stop. It is kept, not called, so the test decides when
    // the result comes and what it is.
    Completion completion;

    // What the real engine does: announce, then store.
    void publishListening(bool value) {
        // A directly connected slot that asks `isListening()` still gets the old value here, so it
        // has to use the signal's argument.
        emit isListeningChanged(value);
        listening = value;
    }
    void publishNote(std::string value) {
        // Emitted before the move, which may leave `value` without its text.
        emit statusNoteChanged(value);
        note = std::move(value);
    }

    bool isListening() const override { return listening; }
    std::string statusNote() const override { return note; }
    MicrophonePermissionStatus microphonePermissionStatus() const override { return permission; }
    void requestMicrophoneAndStart(AppLanguage, Completion onCompleted) override {
        calls.push_back("request");
        completion = std::move(onCompleted);
    }
    void stopAndTranscribe(AppLanguage, Completion onCompleted) override {
        calls.push_back("stop");
        completion = std::move(onCompleted);
    }
};

class ScriptedPicker final : public IFilePicker {
public:
    std::optional<std::filesystem::path> answer;
    std::vector<BookFilePanelRequest> requests;
    std::optional<std::filesystem::path> pickBookFile(
        const BookFilePanelRequest& request) override {
        requests.push_back(request);
        return answer;
    }
};

inline BookRecord makeBook(const std::string& id, std::int64_t totalPages, std::int64_t bookmark,
                           double addedAt = 1000.0) {
    BookRecord book = testing_support::plainBook(id, totalPages, bookmark, addedAt);
    book.sourcePath = "/tmp/" + id + ".txt";
    book.defaultAmbient = AmbientSoundscape::studyFireplace;
    book.anchorProfile.paletteDirective = "#D4AF37";
    return book;
}

inline SceneBeat makeBeat(const std::string& bookId, std::int64_t beatIndex, std::int64_t page,
                          const std::string& speaker = "Narrador", std::int64_t panel = 1) {
    // The number and the book's id go into the texts, so an excerpt tells which beat it shows:
    // beat 2 of "a" reads "Texto 2 de a".
    const std::string n = std::to_string(beatIndex);
    SceneBeat beat = testing_support::plainBeat(
        bookId, beatIndex, page, "Texto " + n + " de " + bookId, "Text " + n + " of " + bookId);
    beat.chapterTitleES = "Capítulo " + n;
    beat.chapterTitleEN = "Chapter " + n;
    beat.speakerName = speaker;
    // The role follows from the name: "Narrador" is the narrator, and another name, such as
    // "Watson", is a character.
    beat.speakerRole = speaker == "Narrador" ? SpeakerRole::narrator : SpeakerRole::character;
    beat.visualPanelIndex = panel;
    return beat;
}

// A view model on a temporary home with scripted engines; the library is in memory
// unless a file-backed one is asked for.
class Studio {
public:
    struct Options {
        bool seedClassics = false;
        bool preloadAudio = false;
        bool fileLibrary = false;
        // This also skips `fill`, as there is no index to pass to it.
        bool noIndex = false;   // let the view model open the library itself
        bool realRoom = false;  // the real 3D Room server (not started); `room` stays none
        std::chrono::milliseconds undoWindow{5000};
        std::function<BookIngestionOutcome(const std::filesystem::path&)> ingest;
        std::function<void(ZorvaneIndex&)> fill;  // runs before the view model is built
        std::function<void(const std::filesystem::path& home)> prepareHome;
    };

    Studio() : Studio(Options{}) {}
    // The order matters: the application comes before the Qt objects, the home's files before the
    // library is opened, and the books before the view model is built. The factories and the clock
    // capture `this`, so a studio has to stay at one address.
    explicit Studio(Options options) {
        application();
        if (options.prepareHome) options.prepareHome(home.path());
        std::unique_ptr<ZorvaneIndex> index;
        if (!options.noIndex) {
            index = std::make_unique<ZorvaneIndex>(
                options.fileLibrary ? std::optional(ZorvaneIndex::defaultDatabaseURL(home.path()))
                                    : std::nullopt);
            if (options.fill) options.fill(*index);
        }
        StudioServices services;
        services.home = home.path();
        // The engine goes to the view model, and the pointer kept here owns nothing, so don't use
        // it after `vm.reset()`.
        services.makeTheater = [this] {
            auto made = std::make_unique<ScriptedTheater>();
            theater = made.get();
            return made;
        };
        services.makeVoiceEar = [this] {
            auto made = std::make_unique<ScriptedVoiceEar>();
            voice = made.get();
            return made;
        };
        if (!options.realRoom) {
            services.makeRoomServer = [this](const SpatialSceneSnapshot& initial) {
                auto made = std::make_unique<ScriptedRoom>();
                made->snapshots.push_back(initial);
                room = made.get();
                return made;
            };
        }
        picker = std::make_shared<ScriptedPicker>();
        services.filePicker = picker;
        services.undoWindow = options.undoWindow;
        // Reads the member at each call, so a test moves time by changing `clockNow`, even after
        // the view model is built.
        services.clock = [this] { return clockNow; };
        // Passing on an unset function would replace whatever the services start with by an empty
        // one.
        if (options.ingest) services.ingest = options.ingest;
        vm = std::make_unique<ZorvaneViewModel>(std::move(index), options.seedClassics,
                                                options.preloadAudio, services);
    }

    std::filesystem::path databasePath() const {
        return ZorvaneIndex::defaultDatabaseURL(home.path());
    }

    // Declared first, so it is destroyed last, after the view model that works in this folder.
    TempHome home;
    ScriptedTheater* theater = nullptr;
    ScriptedVoiceEar* voice = nullptr;
    ScriptedRoom* room = nullptr;
    std::shared_ptr<ScriptedPicker> picker;
    std::chrono::system_clock::time_point clockNow{std::chrono::seconds(1'700'000'000)};
    // Declared last so that it is destroyed first: its clock reads `clockNow`, and its home is
    // `home`.
    std::unique_ptr<ZorvaneViewModel> vm;
};

// Three books: "a" (5 pages, bookmark 3, beats on pages 1, 3, 3, 5 by two speakers),
// "b" (no beats), "c" (scientific, 2 pages).
inline void fillThreeBooks(ZorvaneIndex& index) {
    BookRecord a = makeBook("a", 5, 3, 1000);
    a.cast = {};
    a.panels = {VisualPanelItem{.id = "a-p1", .index = 1, .titleES = "Uno", .titleEN = "One"},
                VisualPanelItem{.id = "a-p2", .index = 2, .titleES = "Dos", .titleEN = "Two"}};
    std::vector<SceneBeat> beats{makeBeat("a", 0, 1), makeBeat("a", 1, 3, "Watson", 2),
                                 makeBeat("a", 2, 3), makeBeat("a", 3, 5, "Watson", 2)};
    // Beat a-b1 gets a cue and an ambience different from the book's, so selecting it has effects
    // a test can see.
    beats[1].foleyCue = FoleyCue::wetFootsteps;
    beats[1].ambientScene = AmbientSoundscape::cosmicObservatory;
    index.upsert(a, beats);
    index.upsert(makeBook("b", 3, 1, 2000), {});
    BookRecord c = makeBook("c", 2, 1, 3000);
    c.isScientificCanvasEnabled = true;
    index.upsert(c, {makeBeat("c", 0, 1), makeBeat("c", 1, 2)});
}

// A studio over fillThreeBooks, in memory or (fileLibrary) in a file library.
inline Studio::Options threeBooks(bool fileLibrary = false) {
    // Returned as options, not as a studio, so a test can still change a field, such as the undo
    // window, before building.
    Studio::Options options;
    options.fill = fillThreeBooks;
    options.fileLibrary = fileLibrary;
    return options;
}

}  // namespace zorv::studiotest
