/*
 * Tests the listening engine with a scripted permission prompt, microphone, live recogniser and
 * model. A request to listen goes through permission, then a check of the input format, then
 * capture; pushed blocks feed both the sample store and the recogniser. Stopping sends the samples
 * to the model if its files exist and there are enough of them, and otherwise, or if that fails,
 * uses the live transcript. Prompt answers, live text and transcriptions come back through the
 * main queue, so the tests run it before they look. The stride, the store, the file check and the
 * PulseAudio input also have tests of their own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "listening/local_voice_ear_engine.h"
#include "listening/pulse_audio_input.h"
#include "listening/scripted_audio_input.h"
#include "voice_test_support.h"

namespace zorv::audio {
namespace {

using voice_test::TemporaryFolder;

// Answers the permission prompt when the test says so, from another thread.
class ScriptedAuthoriser : public IMicrophoneAuthoriser {
public:
    explicit ScriptedAuthoriser(MicrophonePermissionStatus status) : m_status(status) {}
    MicrophonePermissionStatus status() const override { return m_status; }
    void requestAccess(std::function<void(bool)> answer) override {
        // The answer is only stored, so the test can look at the engine while the prompt is open.
        // The status keeps its first value whatever the answer.
        ++requests;
        m_answer = std::move(answer);
    }
    void answer(bool granted) {
        // The thread gets its own copy of the callback and is joined, so the callback has returned
        // here; what it queued for the main thread has not run yet.
        std::thread([answer = m_answer, granted] { answer(granted); }).join();
    }
    int requests = 0;

private:
    MicrophonePermissionStatus m_status;
    std::function<void(bool)> m_answer;
};

// What happened to a session; outlives the session, which the engine owns.
struct SessionLog {
    std::atomic<int> appended{0};
    std::atomic<bool> ended{false};
    std::atomic<bool> cancelled{false};
};

class ScriptedSession : public ISpeechRecognitionSession {
public:
    explicit ScriptedSession(std::shared_ptr<SessionLog> log) : m_log(std::move(log)) {}
    void appendAudio(const AudioInputBuffer&) override { ++m_log->appended; }
    void endAudio() override { m_log->ended = true; }
    void cancel() override { m_log->cancelled = true; }

private:
    std::shared_ptr<SessionLog> m_log;
};

class ScriptedRecognizer : public ISpeechRecognizer {
public:
    bool authorized = true;
    std::string locale;
    RecognitionResultHandler handler;
    std::shared_ptr<SessionLog> session;  // of the last session started

    bool isAuthorized() const override { return authorized; }
    std::unique_ptr<ISpeechRecognitionSession> startSession(
        std::string_view localeIdentifier, double,
        RecognitionResultHandler resultHandler) override {
        locale = std::string(localeIdentifier);
        // Any locale but en-US is refused with null, which is how a Spanish request ends up
        // without live text; the handler and session of an earlier start are left as they were.
        if (locale != "en-US") return nullptr;
        handler = std::move(resultHandler);
        session = std::make_shared<SessionLog>();
        return std::make_unique<ScriptedSession>(session);
    }
};

// A model runner whose loads and transcriptions do what the test says.
struct BackendScript {
    // The counters are atomic and the samples locked so that the model may be loaded and run off
    // the main thread; the other fields are set before the engine is made.
    std::atomic<int> loads{0};
    std::atomic<int> failingLoads{0};
    bool transcriptionThrows = false;
    std::string text = "texto";
    std::mutex mutex;
    std::vector<float> lastSamples;
};

class ScriptedBackend : public ITranscriptionBackend {
public:
    explicit ScriptedBackend(std::shared_ptr<BackendScript> script) : m_script(std::move(script)) {}

    std::unique_ptr<ITranscriptionModel> loadModel(const std::filesystem::path&) override {
        // Counted before the failure, so a load that throws is counted as well. failingLoads is
        // how many loads fail before they begin to succeed.
        ++m_script->loads;
        if (m_script->failingLoads > 0) {
            --m_script->failingLoads;
            throw std::runtime_error("load failed");
        }
        return std::make_unique<Model>(m_script);
    }

private:
    // Holds its own share of the script, so a model can outlive the backend that made it.
    class Model : public ITranscriptionModel {
    public:
        explicit Model(std::shared_ptr<BackendScript> script) : m_script(std::move(script)) {}
        std::string transcribe(const std::vector<float>& samples,
                               const TranscriptionOptions&) override {
            std::lock_guard lock(m_script->mutex);
            // Copied before the throw, so the samples are on record even when the transcription
            // fails.
            m_script->lastSamples = samples;
            if (m_script->transcriptionThrows) throw std::runtime_error("transcription failed");
            return m_script->text;
        }

    private:
        std::shared_ptr<BackendScript> m_script;
    };
    std::shared_ptr<BackendScript> m_script;
};

class VoiceEngineTest : public ::testing::Test {
protected:
    void SetUp() override { voice_test::ensureApplication(); }

    // An engine over a scripted input of the given format; the model files exist when asked.
    std::unique_ptr<LocalVoiceEarEngine> makeEngine(
        AudioInputFormat format = {48000.0, 1}, bool startSucceeds = true,
        MicrophonePermissionStatus permission = MicrophonePermissionStatus::authorized,
        bool modelPresent = false) {
        // Written before the engine is built, because the engine's backend status depends on the
        // folder at that moment. The folder belongs to the test, not to the engine: files written
        // by one call are still there for the next.
        if (modelPresent) {
            for (const char* name :
                 {transcription_model_files::kEncoder, transcription_model_files::kDecoder,
                  transcription_model_files::kVocabulary}) {
                m_modelFolder.write(name, "x");
            }
        }
        auto input = std::make_unique<ScriptedAudioInput>(format, startSucceeds);
        // Owned by the engine from here on. The pointer dies with that engine and is replaced by
        // the next makeEngine.
        input_ = input.get();
        authoriser_ = std::make_shared<ScriptedAuthoriser>(permission);
        recognizer_ = std::make_shared<ScriptedRecognizer>();
        LocalVoiceEarEngine::Services services;
        services.authoriser = authoriser_;
        services.input = std::move(input);
        services.recognizer = recognizer_;
        services.transcriptionBackend = std::make_shared<ScriptedBackend>(script_);
        services.modelFolder = m_modelFolder.path();
        return std::make_unique<LocalVoiceEarEngine>(std::move(services));
    }

    // Pushes `frames` frames in which channel c of frame f holds f * 10 + c.
    void pushFrames(std::size_t frames, std::size_t channels) {
        // Frame 3 of channel 1 holds 31, so a value tells its own origin; in a block of 2048
        // frames the largest is 20471, which a float holds exactly, so the tests can compare with
        // equality.
        std::vector<float> interleaved(frames * channels);
        for (std::size_t f = 0; f < frames; ++f) {
            for (std::size_t c = 0; c < channels; ++c)
                interleaved[f * channels + c] = float(f * 10 + c);
        }
        // Fails when no tap is installed. An ASSERT leaves just this helper, so the test itself
        // runs on.
        ASSERT_TRUE(input_->pushInterleaved(interleaved));
    }

    TemporaryFolder m_modelFolder;
    ScriptedAudioInput* input_ = nullptr;
    std::shared_ptr<ScriptedAuthoriser> authoriser_;
    std::shared_ptr<ScriptedRecognizer> recognizer_;
    std::shared_ptr<BackendScript> script_ = std::make_shared<BackendScript>();
};

TEST(VoiceCaptureStride, RoundsRateOverSixteenKilohertz) {
    // The quotient is rounded and never below 1: 44100 / 16000 = 2.76 gives 3, 22050 gives 1.38
    // and so 1, 24000 gives exactly 1.5 and rounds up to 2, and rate 0 is lifted to 1.
    const struct Case {
        double rate;
        std::size_t stride;
    } cases[] = {{48000, 3}, {44100, 3}, {96000, 6}, {16000, 1},
                 {22050, 1}, {24000, 2}, {8000, 1},  {0, 1}};
    for (const Case& c : cases) EXPECT_EQ(captureStride(c.rate), c.stride) << c.rate;
}

TEST(VoiceCapturedSampleStore, StopsGrowingOnceTheCapIsReached) {
    // The size is checked before a chunk is added and chunks are not cut, so the store can end
    // above 400'000 by less than one chunk: 399'999 + 683 = 400'682. The last case can fill
    // 400'682 in one go because the store is then empty.
    const struct Case {
        std::size_t before;
        std::size_t chunk;
        std::size_t after;
    } cases[] = {
        {0, 683, 683},
        {399'999, 683, 400'682},  // just below the cap: appended whole
        {400'000, 683, 400'000},
        {400'682, 1, 400'682},
    };
    for (const Case& c : cases) {
        CapturedSampleStore store;
        store.append(std::vector<float>(c.before, 0.5f));
        store.append(std::vector<float>(c.chunk, 0.25f));
        EXPECT_EQ(store.size(), c.after) << c.before;
    }
    CapturedSampleStore store;
    store.append(std::vector<float>(683, 0.5f));
    const std::size_t capacity = store.capacity();
    store.clear();
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.capacity(), capacity) << "a restart keeps the storage";
    store.append(std::vector<float>(10, 0.5f));
    EXPECT_EQ(store.takeAll().size(), 10u);
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(VoiceEngineTest, KeepsEveryStrideSampleOfChannelZeroOnly) {
    const struct Case {
        double rate;
        std::size_t channels;
        std::size_t stride;
    } cases[] = {{48000, 1, 3}, {48000, 2, 3}, {44100, 2, 3}, {96000, 1, 6}, {16000, 1, 1}};
    for (const Case& c : cases) {
        auto engine =
            makeEngine({c.rate, c.channels}, true, MicrophonePermissionStatus::authorized, true);
        engine->requestMicrophoneAndStart(AppLanguage::english, {});
        ASSERT_TRUE(engine->isListening());
        EXPECT_EQ(input_->tapBufferFrames(), 2048u);
        // Each block starts again at position 0; enough blocks to reach a transcription.
        const std::size_t blocks = 4000 * c.stride / 2048 + 1;
        for (std::size_t b = 0; b < blocks; ++b) pushFrames(2048, c.channels);
        // Rounded up, because position 0 is kept: (2048 + 2) / 3 = 683, so six blocks store 4098.
        const std::size_t perBlock = (2048 + c.stride - 1) / c.stride;
        EXPECT_EQ(engine->capturedSampleCount(), blocks * perBlock) << c.rate;

        std::optional<std::string> completed;
        engine->stopAndTranscribe(AppLanguage::english,
                                  [&](const std::string& text) { completed = text; });
        ASSERT_TRUE(voice_test::runMainQueueUntil([&] { return completed.has_value(); })) << c.rate;
        std::lock_guard lock(script_->mutex);
        ASSERT_EQ(script_->lastSamples.size(), blocks * perBlock);
        for (std::size_t i = 0; i < perBlock; ++i) {
            ASSERT_EQ(script_->lastSamples[i], float(i * c.stride * 10)) << c.rate << " at " << i;
            // 2048 is not a multiple of 3: a stride carried across blocks would take frame 1 of
            // the second block, value 10, where 0 is expected. Samples of channel 1 would be off
            // by 1.
            ASSERT_EQ(script_->lastSamples[perBlock + i], float(i * c.stride * 10));
        }
    }
}

TEST_F(VoiceEngineTest, BlockWithoutFloatSamplesAddsNothing) {
    auto engine = makeEngine();
    engine->requestMicrophoneAndStart(AppLanguage::english, {});
    ASSERT_TRUE(input_->pushWithoutFloatData(2048));
    EXPECT_EQ(engine->capturedSampleCount(), 0u);
    // The recogniser still hears of the block.
    EXPECT_EQ(recognizer_->session->appended, 1);
}

TEST_F(VoiceEngineTest, RestartEmptiesTheStoreAndKeepsItsStorage) {
    auto engine = makeEngine();
    engine->requestMicrophoneAndStart(AppLanguage::english, {});
    pushFrames(2048, 1);
    ASSERT_EQ(engine->capturedSampleCount(), 683u);
    // Asked again without a stop in between: the engine restarts the input and begins with an
    // empty store, so no sound from before the restart is sent on.
    engine->requestMicrophoneAndStart(AppLanguage::english, {});
    EXPECT_TRUE(engine->isListening());
    EXPECT_EQ(engine->capturedSampleCount(), 0u);
    EXPECT_EQ(input_->startCount(), 2);
    EXPECT_EQ(engine->liveTranscript(), "");
}

TEST_F(VoiceEngineTest, StartProblemsLeaveANoteAndNoCapture) {
    // A format of zero rate and channels means no input, and the engine gives up before calling
    // start. In the second case start is called and fails, after which tap and recognition have to
    // be undone.
    const struct Case {
        AudioInputFormat format;
        bool startSucceeds;
        std::string note;
        int starts;
    } cases[] = {
        {{0.0, 0}, true, "No active microphone input detected.", 0},
        {{48000.0, 1}, false, "Could not start local voice capture.", 1},
    };
    for (const Case& c : cases) {
        auto engine = makeEngine(c.format, c.startSucceeds);
        engine->requestMicrophoneAndStart(AppLanguage::english, {});
        EXPECT_FALSE(engine->isListening()) << c.note;
        EXPECT_EQ(engine->statusNote(), c.note);
        EXPECT_EQ(input_->startCount(), c.starts);
        EXPECT_FALSE(input_->pushInterleaved(std::vector<float>(2048, 0.1f)))
            << "tap left installed";
        if (recognizer_->session) {
            EXPECT_TRUE(recognizer_->session->cancelled) << "recognition left running";
        }
    }
}

TEST(VoicePulseAudioInput, WithoutAServerTheEngineReportsNoInput) {
    voice_test::ensureApplication();
    // A socket path with nothing listening, so connecting fails whether or not the machine runs a
    // sound server. The input then reports a rate of 0, which the engine reads as no microphone.
    const std::string server =
        "unix:" + (std::filesystem::temp_directory_path() / "zorv-no-such-server").string();
    auto input = std::make_unique<PulseAudioInput>("Zorvane tests", 48000.0, server);
    EXPECT_EQ(input->inputFormat().sampleRate, 0.0);
    EXPECT_FALSE(input->start());
    LocalVoiceEarEngine::Services services;
    services.authoriser =
        std::make_shared<MicrophoneAuthoriser>(MicrophonePermissionStatus::authorized);
    services.input = std::move(input);
    // Built with the recogniser and the model backend left unset; the engine must still get as far
    // as its note.
    LocalVoiceEarEngine engine(std::move(services));
    engine.requestMicrophoneAndStart(AppLanguage::english, {});
    EXPECT_FALSE(engine.isListening());
    EXPECT_EQ(engine.statusNote(), "No active microphone input detected.");
}

TEST_F(VoiceEngineTest, PermissionStatesDecideWhetherListeningStarts) {
    const struct Case {
        MicrophonePermissionStatus status;
        // Empty when no prompt is expected; a request for access then fails the test.
        std::optional<bool> promptAnswer;
        bool listening;
        std::string note;
    } cases[] = {
        {MicrophonePermissionStatus::authorized,
         {},
         true,
         "Listening locally on your computer… press again to send."},
        {MicrophonePermissionStatus::notDetermined, true, true,
         "Listening locally on your computer… press again to send."},
        {MicrophonePermissionStatus::notDetermined, false, false,
         "Microphone permission was not granted. You can keep asking by text."},
        {MicrophonePermissionStatus::denied,
         {},
         false,
         "Enable Microphone for Zorvane in System Settings > Privacy, or type your question."},
        {MicrophonePermissionStatus::restricted,
         {},
         false,
         "Enable Microphone for Zorvane in System Settings > Privacy, or type your question."},
    };
    for (const Case& c : cases) {
        auto engine = makeEngine({48000.0, 1}, true, c.status);
        engine->requestMicrophoneAndStart(AppLanguage::english, {});
        if (c.promptAnswer) {
            EXPECT_EQ(authoriser_->requests, 1);
            EXPECT_FALSE(engine->isListening()) << "started before the answer";
            authoriser_->answer(*c.promptAnswer);
            // The answer came on another thread; capture starts, or the note is set, once the main
            // queue has run.
            voice_test::drainMainQueue();
        } else {
            EXPECT_EQ(authoriser_->requests, 0);
        }
        EXPECT_EQ(engine->isListening(), c.listening) << int(c.status);
        EXPECT_EQ(engine->statusNote(), c.note);
        EXPECT_EQ(input_->startCount(), c.listening ? 1 : 0);
    }
}

TEST_F(VoiceEngineTest, PromptAnsweredAfterTheEngineIsGoneIsDropped) {
    auto engine = makeEngine({48000.0, 1}, true, MicrophonePermissionStatus::notDetermined);
    engine->requestMicrophoneAndStart(AppLanguage::spanish, {});
    // The authoriser, shared with the fixture, still holds the engine's callback. The test passes
    // if running it, and whatever it queued, does not touch the destroyed engine.
    engine.reset();
    authoriser_->answer(true);
    voice_test::drainMainQueue();
    SUCCEED();
}

TEST(VoiceMicrophoneAuthoriser, GrantsForTheRunOnlyWhenNotDetermined) {
    const struct Case {
        MicrophonePermissionStatus initial;
        bool granted;
        MicrophonePermissionStatus after;
    } cases[] = {
        {MicrophonePermissionStatus::notDetermined, true, MicrophonePermissionStatus::authorized},
        {MicrophonePermissionStatus::authorized, true, MicrophonePermissionStatus::authorized},
        {MicrophonePermissionStatus::denied, false, MicrophonePermissionStatus::denied},
        {MicrophonePermissionStatus::restricted, false, MicrophonePermissionStatus::restricted},
    };
    for (const Case& c : cases) {
        MicrophoneAuthoriser authoriser(c.initial);
        std::optional<bool> answer;
        authoriser.requestAccess([&](bool granted) { answer = granted; });
        // The answer is given before requestAccess returns, and an optional left empty would
        // differ from both true and false, so a missing answer fails too.
        EXPECT_EQ(answer, c.granted);
        EXPECT_EQ(authoriser.status(), c.after);
    }
}

TEST_F(VoiceEngineTest, LiveTranscriptArrivesOnTheMainThreadAndRecognitionEndsWithCapture) {
    auto engine = makeEngine();
    engine->requestMicrophoneAndStart(AppLanguage::english, {});
    ASSERT_NE(recognizer_->session, nullptr);
    EXPECT_EQ(recognizer_->locale, "en-US");
    pushFrames(2048, 1);
    EXPECT_EQ(recognizer_->session->appended, 1);

    // After the join the recogniser's call has returned, yet its text still waits for the main
    // queue.
    std::thread([handler = recognizer_->handler] { handler("what is"); }).join();
    EXPECT_EQ(engine->liveTranscript(), "") << "set off the main thread";
    ASSERT_TRUE(
        voice_test::runMainQueueUntil([&] { return engine->liveTranscript() == "what is"; }));

    const std::shared_ptr<SessionLog> session = recognizer_->session;
    engine->stopCapture();
    EXPECT_TRUE(session->ended);
    EXPECT_TRUE(session->cancelled);
    EXPECT_EQ(engine->liveTranscript(), "what is") << "kept for the transcription";
}

TEST_F(VoiceEngineTest, ListensWithoutLiveTranscriptWhenRecognitionIsUnavailable) {
    const struct Case {
        bool authorized;
        AppLanguage language;
    } cases[] = {{false, AppLanguage::english}, {true, AppLanguage::spanish}};
    // Two ways to get no session: recognition is not authorised, or the recogniser refuses the
    // Spanish locale. Neither may stop the capture.
    for (const Case& c : cases) {
        auto engine = makeEngine();
        recognizer_->authorized = c.authorized;
        engine->requestMicrophoneAndStart(c.language, {});
        EXPECT_TRUE(engine->isListening());
        EXPECT_EQ(recognizer_->session, nullptr);
        pushFrames(2048, 1);
        EXPECT_EQ(engine->capturedSampleCount(), 683u);
        EXPECT_EQ(engine->liveTranscript(), "");
    }
}

TEST_F(VoiceEngineTest, SpanishNotesFollowTheLanguage) {
    auto engine = makeEngine({0.0, 0});
    engine->requestMicrophoneAndStart(AppLanguage::spanish, {});
    EXPECT_EQ(engine->statusNote(), "No se detectó entrada de micrófono activa.");
    auto listening = makeEngine();
    listening->requestMicrophoneAndStart(AppLanguage::spanish, {});
    EXPECT_EQ(listening->statusNote(), "Escuchando en tu equipo… pulsa de nuevo para enviar.");
}

TEST(VoiceModelPresence, NeedsAllThreeFiles) {
    const char* names[] = {transcription_model_files::kEncoder, transcription_model_files::kDecoder,
                           transcription_model_files::kVocabulary};
    // -1 leaves nothing out; 0 to 2 each leave out one file.
    for (int missing = -1; missing < 3; ++missing) {
        TemporaryFolder folder;
        for (int i = 0; i < 3; ++i) {
            if (i != missing) folder.write(names[i], "x");
        }
        EXPECT_EQ(transcription_model_files::arePresent(folder.path()), missing == -1) << missing;
    }
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / names[0]);  // a folder where a file belongs
    folder.write(names[1], "x");
    folder.write(names[2], "x");
    EXPECT_FALSE(transcription_model_files::arePresent(folder.path()));
}

// What stopAndTranscribe does with the captured samples and the live transcript.
struct CompletionCase {
    const char* name;
    bool modelPresent;
    std::size_t samples;
    std::string liveTranscript;
    std::string transcription;
    bool transcriptionThrows;
    int failingLoads;
    std::optional<std::string> completed;  // none: the completion is not called
    int loads;
    std::string finalTranscript;
};
// GoogleTest finds this by argument type, so it must stay in the namespace of the struct; failures
// then show the case name instead of raw bytes.
void PrintTo(const CompletionCase& c, std::ostream* out) { *out << c.name; }

class VoiceCompletionTest : public VoiceEngineTest,
                            public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(VoiceCompletionTest, FollowsTheFallBackRules) {
    const CompletionCase& c = GetParam();
    script_->text = c.transcription;
    script_->transcriptionThrows = c.transcriptionThrows;
    script_->failingLoads = c.failingLoads;
    // At 16000 Hz the stride is 1, so the samples pushed are the samples stored, and 3999 and 4000
    // fall on either side of the limit.
    auto engine =
        makeEngine({16000.0, 1}, true, MicrophonePermissionStatus::authorized, c.modelPresent);
    engine->requestMicrophoneAndStart(AppLanguage::english, {});
    if (!c.liveTranscript.empty()) {
        // The text must have reached the engine before the stop, or the fall back would find
        // nothing.
        recognizer_->handler(c.liveTranscript);
        ASSERT_TRUE(
            voice_test::runMainQueueUntil([&] { return !engine->liveTranscript().empty(); }));
    }
    if (c.samples > 0) {
        ASSERT_TRUE(input_->pushInterleaved(std::vector<float>(c.samples, 0.1f)));
    }

    int calls = 0;
    std::string completed;
    engine->stopAndTranscribe(AppLanguage::english, [&](const std::string& text) {
        ++calls;
        completed = text;
    });
    EXPECT_FALSE(engine->isListening());
    const bool transcribes = c.modelPresent && c.samples >= 4000;
    // The note is set before stopAndTranscribe returns, so it can be checked without running the
    // queue.
    EXPECT_EQ(engine->statusNote(), transcribes ? "Processing your voice locally…" : "");
    if (transcribes) {
        // Waits for the note to clear and not for the completion, since with blank text everywhere
        // no completion comes.
        ASSERT_TRUE(voice_test::runMainQueueUntil([&] { return engine->statusNote().empty(); }));
    }
    // One more run of the queue would expose a second or an unwanted completion.
    voice_test::drainMainQueue();
    EXPECT_EQ(calls, c.completed ? 1 : 0);
    if (c.completed) {
        EXPECT_EQ(completed, *c.completed);
    }
    EXPECT_EQ(script_->loads, c.loads);
    EXPECT_EQ(engine->liveTranscript(), c.finalTranscript);
    EXPECT_EQ(engine->statusNote(), "");
}

// The live text is trimmed for the completion but stays as it was in the engine, while a usable
// transcription replaces it in trimmed form. Blank counts as nothing: a space and a newline fall
// back to the live words. A failed load still counts 1, and without the model files loads stays 0.
const CompletionCase kCompletionCases[] = {
    {"ModelAbsentUsesTrimmedLiveTranscript", false, 8000, "  what is this\n", "ignored", false, 0,
     "what is this", 0, "  what is this\n"},
    {"TooFewSamplesSkipsTheModel", true, 3999, "short", "ignored", false, 0, "short", 0, "short"},
    {"EnoughSamplesTranscribe", true, 4000, "live", "  transcribed text \n", false, 0,
     "transcribed text", 1, "transcribed text"},
    {"BlankTranscriptionFallsBackToLive", true, 4000, "live words", " \n", false, 0, "live words",
     1, "live words"},
    {"BlankEverywhereCompletesNothing", true, 4000, "", "   ", false, 0, std::nullopt, 1, ""},
    {"FailedLoadFallsBack", true, 4000, "live", "unused", false, 1, "live", 1, "live"},
    {"FailedTranscriptionFallsBack", true, 4000, "live", "unused", true, 0, "live", 1, "live"},
    {"ModelAbsentAndNoLiveTextCompletesNothing", false, 8000, "", "", false, 0, std::nullopt, 0,
     ""},
};
// GoogleTest allows only letters, digits and underscores in these names, and no two may be equal.
INSTANTIATE_TEST_SUITE_P(Cases, VoiceCompletionTest, ::testing::ValuesIn(kCompletionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoiceEngineTest, NotListeningNeverCompletes) {
    auto engine = makeEngine({16000.0, 1}, true, MicrophonePermissionStatus::authorized, true);
    bool called = false;
    // Not started, so there is nothing to stop; even with the model files in place no load and no
    // call follow.
    engine->stopAndTranscribe(AppLanguage::english, [&](const std::string&) { called = true; });
    voice_test::drainMainQueue();
    EXPECT_FALSE(called);
    EXPECT_EQ(script_->loads, 0);
}

TEST_F(VoiceEngineTest, LoadsTheModelOnceAndRetriesAFailedLoad) {
    script_->failingLoads = 1;
    auto engine = makeEngine({16000.0, 1}, true, MicrophonePermissionStatus::authorized, true);
    std::vector<std::string> completed;
    // Round 0 fails to load and falls back to "live"; round 1 loads again and gives "texto"; round
    // 2 reuses that model. That makes two loads for three rounds.
    for (int round = 0; round < 3; ++round) {
        engine->requestMicrophoneAndStart(AppLanguage::english, {});
        recognizer_->handler("live");
        ASSERT_TRUE(
            voice_test::runMainQueueUntil([&] { return engine->liveTranscript() == "live"; }));
        ASSERT_TRUE(input_->pushInterleaved(std::vector<float>(4000, 0.1f)));
        engine->stopAndTranscribe(AppLanguage::english,
                                  [&](const std::string& text) { completed.push_back(text); });
        ASSERT_TRUE(voice_test::runMainQueueUntil(
            [&] { return completed.size() == std::size_t(round + 1); }));
    }
    EXPECT_EQ(completed, (std::vector<std::string>{"live", "texto", "texto"}));
    EXPECT_EQ(script_->loads, 2);
    EXPECT_TRUE(engine->hasLoadedCohereModels());
}

TEST_F(VoiceEngineTest, BackendStatusReflectsTheModelFolderAtCreation) {
    // Made and checked first: the second call writes the model files into the folder both engines
    // use.
    auto absent = makeEngine();
    EXPECT_EQ(absent->backendStatus(), VoiceEarBackendStatus::appleOnDeviceFallback);
    auto present = makeEngine({48000.0, 1}, true, MicrophonePermissionStatus::authorized, true);
    EXPECT_EQ(present->backendStatus(), VoiceEarBackendStatus::neuralEngineCached);
}

}  // namespace
}  // namespace zorv::audio
