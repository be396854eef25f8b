/*
 * Drives a MultiVoiceTheaterEngine through runs of beats with a scripted synthesizer that records
 * each utterance and lets the test decide when one has ended. The engine speaks the first beat
 * before startTheater returns. After that, finish() reports an end from a second thread, and
 * runMainQueue() lets the engine react on the test's own thread by moving to the next beat or
 * ending the run. Tests compare the beats reported, the utterances spoken, and the ambience and
 * cue count of the foley engine they share with the theater. The last test uses the espeak
 * synthesizer instead and pulls its audio by hand.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "output/pulled_audio_output.h"
#include "speech/espeak_runtime.h"
#include "speech/espeak_speech_synthesizer.h"
#include "theater/multi_voice_theater_engine.h"

namespace zorv::audio {
namespace {

using namespace std::chrono_literals;

// Queued signals and the finished hop need an application object on this thread.
QCoreApplication& application() {
    // QCoreApplication keeps referring to argc and argv for its whole life, so these are static;
    // locals would dangle once this function returned.
    static int argc = 1;
    static char name[] = "zorv_audio_tests";
    static char* argv[] = {name, nullptr};
    // Built on the first call and returned again on later ones, because Qt allows one application
    // object at a time. It is not deleted, so no Qt teardown runs during static destruction.
    static auto* app = new QCoreApplication(argc, argv);
    return *app;
}

// Handles the events already posted to this thread and returns without waiting for more. That
// suffices after finish(), which has joined its thread by then.
void runMainQueue() { QCoreApplication::processEvents(); }

// Speaks nothing: records each utterance; the test says when one has finished.
class ScriptedSynthesizer : public ISpeechSynthesizer {
public:
    // Copied out at each listing, so a test can change the installed voices between two runs.
    std::vector<SystemVoice> voices;
    // Grows across all runs of a test and survives a stop, so back() is the newest utterance and
    // size() counts earlier runs too.
    std::vector<SpeechUtterance> spoken;
    // Optional log owned by the test. When set, speak() writes into the same list as the test's
    // signal handlers and callback, which makes their order comparable.
    std::vector<std::string>* effects = nullptr;
    int stopCount = 0;
    // Atomic because a listing may come from another thread, as with an asynchronous preload.
    std::atomic<int> listCount{0};

    std::vector<SystemVoice> installedVoices() override {
        ++listCount;
        return voices;
    }
    std::optional<SystemVoice> voiceForLanguage(const std::string& code) override {
        return pickVoiceForLanguage(voices, code);
    }
    void speak(const SpeechUtterance& utterance) override {
        spoken.push_back(utterance);
        m_unfinished.push_back(utterance.id);
        if (effects) effects->push_back("speak:" + utterance.text);
    }
    bool isSpeaking() const override { return !m_unfinished.empty(); }
    // Drops the pending utterances without calling the handler; a test that wants a late report
    // after a stop sends it with finish().
    void stopSpeakingImmediately() override {
        ++stopCount;
        m_unfinished.clear();
    }
    void setFinishedHandler(FinishedHandler handler) override { m_handler = std::move(handler); }

    // Reports the end of an utterance, as the platform would, from another thread.
    void finish(std::uint64_t id) {
        // Removes nothing if a stop has already cleared the id. The handler is called all the
        // same, which is how stale reports are produced.
        std::erase(m_unfinished, id);
        // Joining keeps the test deterministic: the handler has returned before finish() does, so
        // what it queued for the main thread is already waiting. The handler must have been set,
        // since calling an empty one throws inside the thread and ends the process.
        std::thread([this, id] { m_handler(id); }).join();
    }
    // Needs at least one entry in spoken.
    void finishLatest() { finish(spoken.back().id); }

private:
    std::vector<std::uint64_t> m_unfinished;
    FinishedHandler m_handler;
};

// The texts carry the id and a word that differs by language: "b4" gets "texto b4" and "text b4",
// so one spoken text shows both the beat and the language used.
SceneBeat beat(const std::string& id, const std::string& speaker, AmbientSoundscape scene,
               std::optional<FoleyCue> cue = std::nullopt) {
    SceneBeat b{};
    b.id = id;
    b.bookId = "book";
    b.speakerName = speaker;
    b.textES = "texto " + id;
    b.textEN = "text " + id;
    b.foleyCue = cue;
    b.ambientScene = scene;
    return b;
}

CharacterVoiceProfile member(const std::string& name, float pitch) {
    CharacterVoiceProfile profile{};
    profile.id = name;
    profile.name = name;
    profile.pitchMultiplier = pitch;
    profile.rateMultiplier = 1.0f;
    return profile;
}

// The theater owns the synthesizer, so synth is a borrowed pointer, valid only while theater
// lives. The foley engine is shared, which lets tests read its state directly.
struct TheaterFixture : ::testing::Test {
    std::shared_ptr<FoleySoundEngine> foley;
    ScriptedSynthesizer* synth = nullptr;
    std::unique_ptr<MultiVoiceTheaterEngine> theater;
    BookRecord book{};
    std::vector<SceneBeat> beats;
    std::vector<std::string> reported;

    void SetUp() override {
        application();
        foley = std::make_shared<FoleySoundEngine>(std::make_unique<PulledAudioOutput>(), 2ms);
        auto scripted = std::make_unique<ScriptedSynthesizer>();
        // Taken before the move below, which leaves scripted empty.
        synth = scripted.get();
        // Two Spanish voices serve the two cast members. All three have equal quality, so quality
        // cannot decide which one is picked.
        synth->voices = {{"es-narrator", "Ana", "es-ES", VoiceQuality::defaultQuality},
                         {"es-other", "Bruno", "es-ES", VoiceQuality::defaultQuality},
                         {"en-one", "Carl", "en-US", VoiceQuality::defaultQuality}};
        theater = std::make_unique<MultiVoiceTheaterEngine>(
            foley, std::make_shared<AppleLocalNeuralTTSAdapter>(), std::move(scripted));
        book.id = "book";
        book.cast = {member("Narrador", 1.0f), member("Holmes", 1.2f)};
        // The scene changes at b3 and b4 only, and b1, b3 and b4 carry cues. The step from b2 to
        // b3 therefore changes the ambience and fires a cue together.
        beats = {beat("b1", "Narrador", AmbientSoundscape::nightRain, FoleyCue::pageTurn),
                 beat("b2", "Holmes", AmbientSoundscape::nightRain),
                 beat("b3", "Narrador", AmbientSoundscape::steamPlatform, FoleyCue::steamWhistle),
                 beat("b4", "Holmes", AmbientSoundscape::studyFireplace, FoleyCue::mechanicalClock),
                 beat("b5", "Narrador", AmbientSoundscape::studyFireplace)};
    }

    // Reads the fixture's current book and beats, so edit those before calling. It does not clear
    // reported, so ids of successive runs add up.
    void start(std::optional<std::string> at, bool ambient = true, bool autoFoley = true,
               AppLanguage language = AppLanguage::spanish) {
        theater->startTheater(book, beats, at, language, ambient, autoFoley,
                              [this](const SceneBeat& b) { reported.push_back(b.id); });
    }
    void finishAndRun() {
        synth->finishLatest();
        runMainQueue();
    }
};

TEST_F(TheaterFixture, StartsAtTheNamedBeatWithItsAmbienceAndRunsToTheEnd) {
    start("b4");
    EXPECT_TRUE(theater->isPlaying());
    EXPECT_EQ(reported, (std::vector<std::string>{"b4"}));
    EXPECT_EQ(foley->activeAmbient(), AmbientSoundscape::studyFireplace);
    EXPECT_EQ(synth->spoken.back().text, "texto b4");
    finishAndRun();
    EXPECT_EQ(reported, (std::vector<std::string>{"b4", "b5"}));
    finishAndRun();
    EXPECT_FALSE(theater->isPlaying());
    // The end of a run keeps the last beat and the ambience.
    EXPECT_EQ(theater->activeBeatId(), "b5");
    EXPECT_EQ(theater->activeSpeakerName(), "Narrador");
    EXPECT_EQ(foley->activeAmbient(), AmbientSoundscape::studyFireplace);
}

// A shared list is read in place: the queue is the list handed in, and each beat reported
// is the list's own, through a cast filter's positions too.
TEST_F(TheaterFixture, ARunReadsTheSharedListInPlace) {
    const SharedBeats shared(beats);
    // Holds addresses, not ids, because equal copies of the beats would pass a comparison by
    // value.
    std::vector<const SceneBeat*> seen;
    const auto run = [&](const std::string& at) {
        seen.clear();
        theater->startTheater(book, BeatQueue::spokenBy(shared, "Narrador"), at,
                              AppLanguage::spanish, true, true,
                              [&](const SceneBeat& b) { seen.push_back(&b); });
        EXPECT_EQ(theater->queueBeats().beats().shared().get(), shared.shared().get());
        // Narrador speaks b1, b3 and b5, at positions 0, 2 and 4 of the shared list.
        EXPECT_EQ(theater->queueBeats().size(), 3u);
        while (theater->isPlaying()) finishAndRun();
        EXPECT_EQ(synth->spoken.back().text, "texto b5");
    };
    run("b3");
    EXPECT_EQ(seen, (std::vector<const SceneBeat*>{&shared[2], &shared[4]}));
    // "b2" is not the narrator's: the run starts at the queue's first beat.
    run("b2");
    EXPECT_EQ(seen, (std::vector<const SceneBeat*>{&shared[0], &shared[2], &shared[4]}));
}

TEST_F(TheaterFixture, UnknownOrAbsentStartBeatStartsAtTheFirst) {
    // The second pass starts while the first run is still playing, so it covers a restart as well.
    for (const auto& at : {std::optional<std::string>{"nope"}, std::optional<std::string>{}}) {
        reported.clear();
        start(at);
        EXPECT_EQ(reported, (std::vector<std::string>{"b1"}));
    }
}

TEST_F(TheaterFixture, EachBeatAnnouncesThenReportsThenSwitchesAmbienceThenCuesThenSpeaks) {
    std::vector<std::string> effects;
    synth->effects = &effects;
    QObject::connect(theater.get(), &MultiVoiceTheaterEngine::activeBeatIdChanged,
                     [&](std::optional<std::string> id) {
                         // Announced before it is stored.
                         effects.push_back("beat:" + id.value_or("-") + " was " +
                                           theater->activeBeatId().value_or("-"));
                     });
    QObject::connect(theater.get(), &MultiVoiceTheaterEngine::activeSpeakerNameChanged,
                     [&](std::optional<std::string> name) {
                         effects.push_back("speaker:" + name.value_or("-"));
                     });
    theater->startTheater(
        book, beats, "b2", AppLanguage::spanish, true, true, [&](const SceneBeat& b) {
            // Samples the foley state at the moment of the callback, since cues and ambience write
            // nothing to the log themselves.
            effects.push_back("callback:" + b.id +
                              " cues=" + std::to_string(foley->triggeredCueCount()) +
                              " ambient=" + std::string(rawValue(*foley->activeAmbient())));
        });
    // Drops the entries of b2's start, leaving only the step to b3 to compare.
    effects.clear();
    finishAndRun();
    // No cue and still night_rain at b3's callback: the whistle and the steam platform come after
    // it, as the checks below confirm.
    EXPECT_EQ(effects, (std::vector<std::string>{"beat:b3 was b2", "speaker:Narrador",
                                                 "callback:b3 cues=0 ambient=night_rain",
                                                 "speak:texto b3"}));
    EXPECT_EQ(foley->activeAmbient(), AmbientSoundscape::steamPlatform);
    EXPECT_EQ(foley->triggeredCueCount(), 1);
}

TEST_F(TheaterFixture, StopDuringABeatEndsSpeechAmbienceAndTheRun) {
    start(std::nullopt);
    finishAndRun();
    ASSERT_EQ(theater->activeBeatId(), "b2");
    const auto secondUtterance = synth->spoken.back().id;
    theater->stop();
    // One stop in total, so neither starting from idle nor advancing a beat stops the synthesizer.
    EXPECT_EQ(synth->stopCount, 1);
    EXPECT_FALSE(theater->isPlaying());
    EXPECT_FALSE(theater->activeBeatId());
    EXPECT_FALSE(theater->activeSpeakerName());
    EXPECT_FALSE(foley->isAmbientEnabled());
    EXPECT_FALSE(foley->activeAmbient());
    // A late report of the stopped beat changes nothing.
    synth->finish(secondUtterance);
    runMainQueue();
    EXPECT_EQ(synth->spoken.size(), 2u);
    EXPECT_EQ(reported, (std::vector<std::string>{"b1", "b2"}));
}

TEST_F(TheaterFixture, FinishOfAnEarlierRunDoesNotAdvanceTheNextRun) {
    start(std::nullopt);
    const auto firstRunUtterance = synth->spoken.back().id;
    start("b3");
    synth->finish(firstRunUtterance);
    runMainQueue();
    EXPECT_EQ(theater->activeBeatId(), "b3");
    // Had the stale report counted, the run would have moved on to b4 at index 3.
    EXPECT_EQ(theater->currentQueueIndex(), 2);
}

TEST_F(TheaterFixture, VoicesFallBackToTheNarratorThenToTheLanguageDefault) {
    beats = {beat("x1", "Holmes", AmbientSoundscape::nightRain),
             beat("x2", "Stranger", AmbientSoundscape::nightRain)};
    start(std::nullopt, false);
    EXPECT_EQ(synth->spoken.back().voiceIdentifier, "es-other");
    EXPECT_FLOAT_EQ(synth->spoken.back().pitchMultiplier, 1.2f);
    EXPECT_DOUBLE_EQ(synth->spoken.back().postUtteranceDelay, 0.25);
    finishAndRun();
    // "Stranger" is not in the cast, so the narrator's entry supplies the voice.
    EXPECT_EQ(synth->spoken.back().voiceIdentifier, "es-narrator");  // the "Narrador" entry

    // With no narrator entry left, "Stranger" falls through to the voice for the language, at a
    // neutral pitch of 1.0.
    book.cast = {member("Holmes", 1.2f)};
    start("x2", false, true, AppLanguage::english);
    EXPECT_EQ(synth->spoken.back().text, "text x2");
    EXPECT_EQ(synth->spoken.back().voiceIdentifier, "en-one");
    EXPECT_FLOAT_EQ(synth->spoken.back().pitchMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(synth->spoken.back().rate, 0.5f * 0.97f);

    // Takes effect at the next start because this test never preloads, so no cached list hides the
    // change.
    synth->voices.clear();  // no voice at all: the synthesizer's default voice
    start("x1", false);
    EXPECT_FALSE(synth->spoken.back().voiceIdentifier);
    EXPECT_FLOAT_EQ(synth->spoken.back().rate, 0.5f * 0.97f);
}

TEST_F(TheaterFixture, WithoutAutoFoleyNoCueFiresWhileAmbienceFollowsTheBeats) {
    start(std::nullopt, true, false);
    finishAndRun();
    finishAndRun();
    // The run has reached b3, passing the cues of b1 and b3, which would otherwise make the count
    // 2.
    EXPECT_EQ(foley->triggeredCueCount(), 0);
    EXPECT_EQ(foley->activeAmbient(), AmbientSoundscape::steamPlatform);
}

TEST_F(TheaterFixture, WithoutAmbienceNothingIsStartedButCuesFire) {
    start(std::nullopt, false, true);
    EXPECT_FALSE(foley->activeAmbient());
    EXPECT_EQ(foley->triggeredCueCount(), 1);
}

TEST_F(TheaterFixture, SettingsSwitchAmbienceWhileIdle) {
    theater->updateSettings(true, AmbientSoundscape::cosmicObservatory, false);
    EXPECT_EQ(foley->activeAmbient(), AmbientSoundscape::cosmicObservatory);
    EXPECT_FALSE(theater->autoFoleyEnabled());
    EXPECT_TRUE(synth->spoken.empty());
    theater->updateSettings(false, AmbientSoundscape::cosmicObservatory, true);
    EXPECT_FALSE(foley->activeAmbient());
    EXPECT_FALSE(foley->isAmbientEnabled());
}

TEST_F(TheaterFixture, EmptyRunOnlyStops) {
    // Gives the empty start below a playing run to end.
    start(std::nullopt);
    beats.clear();
    start(std::nullopt);
    EXPECT_FALSE(theater->isPlaying());
    EXPECT_FALSE(theater->activeBeatId());
    EXPECT_FALSE(foley->isAmbientEnabled());
}

TEST_F(TheaterFixture, StopFromTheBeatCallbackSpeaksNothingMore) {
    // The callback stops the run from inside the engine's own handling of b1. That beat has a
    // page-turn cue, so a count of 0 shows that the rest of the beat was skipped.
    theater->startTheater(book, beats, std::nullopt, AppLanguage::spanish, true, true,
                          [&](const SceneBeat&) { theater->stop(); });
    EXPECT_TRUE(synth->spoken.empty());
    EXPECT_EQ(foley->triggeredCueCount(), 0);
    EXPECT_FALSE(theater->isPlaying());
}

TEST_F(TheaterFixture, PreloadPublishesCountAndSummaryAndFeedsCasting) {
    std::vector<std::int64_t> counts;
    QObject::connect(theater.get(), &MultiVoiceTheaterEngine::availableLocalVoiceCountChanged,
                     [&](std::int64_t count) { counts.push_back(count); });
    theater->preloadVoicesAsync();
    // Bounds the wait, so a preload that never reports fails the checks below instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (counts.empty() && std::chrono::steady_clock::now() < deadline) runMainQueue();
    EXPECT_EQ(counts, (std::vector<std::int64_t>{3}));
    EXPECT_EQ(theater->availableLocalVoiceCount(), 3);
    EXPECT_EQ(theater->neuralVoiceSummary(), "3");
    const int listed = synth->listCount;
    start(std::nullopt);
    finishAndRun();
    EXPECT_EQ(synth->listCount, listed);  // casting uses the cached list now
}

// The real voices, pulled by hand: a Spanish and an English beat make plausible sound.
TEST(TheaterWithEspeakTest, SpeaksASpanishAndAnEnglishBeatIntoTheOutput) {
    application();
    auto pulled = std::make_unique<PulledAudioOutput>();
    // Bound before the move; the output then belongs to the theater's synthesizer and lives as
    // long as the theater. The foley engine gets a separate output, so only speech is measured.
    PulledAudioOutput& output = *pulled;
    auto foley = std::make_shared<FoleySoundEngine>(std::make_unique<PulledAudioOutput>(), 2ms);
    MultiVoiceTheaterEngine theater(foley, std::make_shared<AppleLocalNeuralTTSAdapter>(),
                                    std::make_unique<EspeakSpeechSynthesizer>(std::move(pulled)));
    BookRecord book{};
    book.cast = {member("Narrador", 1.0f)};
    for (AppLanguage language : {AppLanguage::spanish, AppLanguage::english}) {
        auto first = beat("s1", "Narrador", AmbientSoundscape::nightRain);
        first.textES = "Holmes encendió la pipa junto a la ventana.";
        first.textEN = "Holmes lit his pipe by the window.";
        theater.startTheater(book, {first}, std::nullopt, language, false, false, {});
        // Pulling outruns real time: let the worker render the beat before counting.
        EspeakRuntime::instance().call([] { return 0; });
        std::size_t frames = 0;
        std::size_t loud = 0;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (theater.isPlaying() && std::chrono::steady_clock::now() < deadline) {
            runMainQueue();
            if (!output.isRunning()) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            for (float sample : output.pull(441).left) {
                // Counting starts at the first loud sample and then includes quiet ones: for 0, 0,
                // 0.5, 0 it gives loud 1 and frames 2. Silence before the speech is thus left out,
                // while pauses within and after it count.
                loud += std::fabs(sample) > 0.01f ? 1 : 0;
                frames += loud > 0 ? 1 : 0;
            }
        }
        // Tells a run that ended by itself from a loop that ran into the deadline.
        EXPECT_FALSE(theater.isPlaying());
        EXPECT_GT(frames, 44100u);       // more than a second of speech and pause
        EXPECT_LT(frames, 8u * 44100u);  // and less than eight
        EXPECT_GT(loud, 44100u / 4);
    }
}

}  // namespace
}  // namespace zorv::audio
