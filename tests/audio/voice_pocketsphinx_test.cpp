#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "voice/pocketsphinx_recognizer.h"

namespace zorv::audio {
namespace {

// A clip of pocketsphinx-testdata: 16 kHz, 16-bit little-endian, mono ("go forward ten meters").
const char* const kClip = "/usr/share/pocketsphinx/test/data/goforward.raw";

std::vector<float> readClip() {
    std::ifstream in(kClip, std::ios::binary);
    std::vector<float> samples;
    std::int16_t value = 0;
    while (in.read(reinterpret_cast<char*>(&value), sizeof value)) samples.push_back(float(value) / 32768.0f);
    return samples;
}

// Loading the US English language model takes about a second.
TEST(VoicePocketsphinxSlow, RecognisesTheTestClip) {
    PocketsphinxRecognizer recognizer;
    if (!recognizer.hasEnglishModel() || !std::ifstream(kClip)) GTEST_SKIP() << "pocketsphinx data not installed";
    const std::vector<float> clip = readClip();
    ASSERT_GT(clip.size(), 16000u);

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
        session->appendAudio(AudioInputBuffer{channels, 1, std::min<std::size_t>(2048, clip.size() - at), 16000.0});
    }
    session->endAudio();
    {
        std::unique_lock lock(mutex);
        reported.wait_for(lock, std::chrono::seconds(20), [&] { return !hypothesis.empty(); });
        EXPECT_FALSE(hypothesis.empty());
    }
    session.reset();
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
