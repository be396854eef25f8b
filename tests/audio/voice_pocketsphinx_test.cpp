#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "listening/local_voice_ear_engine.h"
#include "listening/pocketsphinx_recognizer.h"
#include "listening/scripted_audio_input.h"
#include "voice_test_support.h"

namespace zorv::audio {
namespace {

// A clip of pocketsphinx-testdata: 16 kHz, 16-bit little-endian, mono ("go forward ten meters").
const char* const kClip = "/usr/share/pocketsphinx/test/data/goforward.raw";

std::vector<float> readClip() {
    std::ifstream in(kClip, std::ios::binary);
    std::vector<float> samples;
    std::int16_t value = 0;
    while (in.read(reinterpret_cast<char*>(&value), sizeof value))
        samples.push_back(float(value) / 32768.0f);
    return samples;
}

// Loading the US English language model takes about a second.
TEST(VoicePocketsphinxSlow, RecognisesTheTestClip) {
    PocketsphinxRecognizer recognizer;
    if (!recognizer.hasEnglishModel() || !std::ifstream(kClip))
        GTEST_SKIP() << "pocketsphinx data not installed";
    const std::vector<float> clip = readClip();
    ASSERT_GT(clip.size(), 16000u);

    // The second round runs on the decoder the first one left behind.
    for (int round = 0; round < 2; ++round) {
        std::mutex mutex;
        std::condition_variable reported;
        std::string hypothesis;
        auto session = recognizer.startSession("en-US", 16000.0, [&](const std::string& text) {
            std::lock_guard lock(mutex);
            hypothesis = text;
            reported.notify_all();
        });
        ASSERT_NE(session, nullptr);
        for (std::size_t at = 0; at < clip.size(); at += 2048) {
            const float* channels[] = {clip.data() + at};
            session->appendAudio(AudioInputBuffer{
                channels, 1, std::min<std::size_t>(2048, clip.size() - at), 16000.0});
        }
        session->endAudio();
        {
            std::unique_lock lock(mutex);
            reported.wait_for(lock, std::chrono::seconds(20), [&] { return !hypothesis.empty(); });
            EXPECT_FALSE(hypothesis.empty()) << round;
        }
        session.reset();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (recognizer.idleDecoderCount() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(recognizer.idleDecoderCount(), 1u) << round;
    }
}

// Without model files the question is what the live recogniser heard, here from a 48 kHz
// input (the clip held for three samples each).
TEST(VoicePocketsphinxSlow, SpokenQuestionReachesTheCompletionThroughTheLiveTranscript) {
    auto recognizer = std::make_shared<PocketsphinxRecognizer>();
    if (!recognizer->hasEnglishModel() || !std::ifstream(kClip))
        GTEST_SKIP() << "pocketsphinx data not installed";
    voice_test::ensureApplication();
    voice_test::TemporaryFolder emptyModelFolder;
    auto input = std::make_unique<ScriptedAudioInput>(AudioInputFormat{48000.0, 1});
    ScriptedAudioInput* scripted = input.get();
    LocalVoiceEarEngine::Services services;
    services.authoriser = std::make_shared<MicrophoneAuthoriser>();
    services.input = std::move(input);
    services.recognizer = recognizer;
    services.transcriptionBackend = makeDefaultTranscriptionBackend();
    services.modelFolder = emptyModelFolder.path();
    LocalVoiceEarEngine engine(std::move(services));

    engine.requestMicrophoneAndStart(AppLanguage::english, {});
    ASSERT_TRUE(voice_test::runMainQueueUntil([&] { return engine.isListening(); }));
    std::vector<float> held;
    for (const float sample : readClip()) held.insert(held.end(), 3, sample);
    for (std::size_t at = 0; at + 2048 <= held.size(); at += 2048) {
        ASSERT_TRUE(scripted->pushInterleaved(
            std::vector<float>(held.begin() + long(at), held.begin() + long(at + 2048))));
    }
    ASSERT_TRUE(voice_test::runMainQueueUntil([&] { return !engine.liveTranscript().empty(); },
                                              std::chrono::seconds(20)));

    std::optional<std::string> question;
    engine.stopAndTranscribe(AppLanguage::english,
                             [&](const std::string& text) { question = text; });
    ASSERT_TRUE(question.has_value());
    EXPECT_FALSE(question->empty());
    EXPECT_EQ(engine.statusNote(), "");
}

std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// A joined thread may still be listed for a moment while the kernel finishes its exit;
// 200 ms is far below the model load that a thread left running would still be in.
bool threadCountFallsTo(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (threadCount() > count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A cancelled session's thread is still loading the model when the recogniser goes; the
// recogniser waits for it, and a session kept beyond the recogniser is ended by it.
TEST(VoicePocketsphinxSlow, NoDecodingThreadOutlivesTheRecognizer) {
    if (!PocketsphinxRecognizer().hasEnglishModel())
        GTEST_SKIP() << "pocketsphinx model not installed";
    const std::size_t before = threadCount();
    std::unique_ptr<ISpeechRecognitionSession> kept;
    {
        PocketsphinxRecognizer recognizer;
        auto cancelled = recognizer.startSession("en-US", 48000.0, [](const std::string&) {});
        kept = recognizer.startSession("en-US", 48000.0, [](const std::string&) {});
        ASSERT_NE(cancelled, nullptr);
        ASSERT_NE(kept, nullptr);
        EXPECT_GT(threadCount(), before);
        cancelled->cancel();
    }
    EXPECT_TRUE(threadCountFallsTo(before));
    const std::vector<float> block(2048, 0.1f);
    const float* channels[] = {block.data()};
    kept->appendAudio(AudioInputBuffer{channels, 1, block.size(), 48000.0});
    kept->endAudio();
    kept.reset();
    EXPECT_TRUE(threadCountFallsTo(before));
}

TEST(VoicePocketsphinx, HasNoRecogniserOutsideUsEnglish) {
    PocketsphinxRecognizer recognizer;
    EXPECT_TRUE(recognizer.isAuthorized());
    EXPECT_EQ(recognizer.startSession("es-ES", 48000.0, [](const std::string&) {}), nullptr);
    PocketsphinxRecognizer withoutModel("/nonexistent/pocketsphinx-model");
    EXPECT_EQ(withoutModel.startSession("en-US", 48000.0, [](const std::string&) {}), nullptr);
}

}  // namespace
}  // namespace zorv::audio
