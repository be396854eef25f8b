/*
 * Drives the espeak-backed synthesizer through an output that the tests pull by hand, so playback
 * advances by counted frames instead of by a clock. Each playing test keeps a plain reference to
 * the output, hands its ownership to the synthesizer, queues utterances and then pulls blocks
 * until the finish handler has reported them or a time limit passes. Voice lookup and the mapping
 * of rate and pitch are checked without playing sound.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "output/pulled_audio_output.h"
#include "speech/espeak_runtime.h"
#include "speech/espeak_speech_synthesizer.h"

namespace zorv::audio {
namespace {

// Frames are counted in whole blocks of 441, so the total can run past the true end of the last
// utterance by part of a block.
struct SpokenAudio {
    std::size_t framesUntilFinished = 0;
    std::size_t loudFrames = 0;
    std::vector<std::uint64_t> finishedIds;
};

// Pulls the synthesizer's output by hand until `expectedFinishes` utterances have ended.
SpokenAudio pullUntilFinished(EspeakSpeechSynthesizer& synthesizer, PulledAudioOutput& output,
                              std::size_t expectedFinishes) {
    SpokenAudio spoken;
    std::mutex mutex;
    // The handler writes to locals of this function, under the same mutex that the loop takes
    // before it reads the list.
    synthesizer.setFinishedHandler([&](std::uint64_t id) {
        std::lock_guard lock(mutex);
        spoken.finishedIds.push_back(id);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (spoken.finishedIds.size() >= expectedFinishes) break;
        }
        // Running out of time is not reported here: the function returns what it has gathered, and
        // the caller's check of the ids then fails.
        if (std::chrono::steady_clock::now() > deadline) break;
        // Nothing is pulled while the output is stopped, so time spent waiting for synthesis adds
        // no frames to the count.
        if (!output.isRunning()) {  // synthesis still running on the worker
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const auto block = output.pull(441);
        spoken.framesUntilFinished += 441;
        for (float sample : block.left) spoken.loudFrames += std::fabs(sample) > 0.01f ? 1 : 0;
    }
    // The old handler refers to `spoken` and `mutex`, which end with this call, so it is replaced
    // before returning.
    synthesizer.setFinishedHandler({});
    return spoken;
}

TEST(EspeakSpeechTest, ListsSpanishAndEnglishVoicesAllOfDefaultQuality) {
    EspeakSpeechSynthesizer synthesizer(std::make_unique<PulledAudioOutput>());
    const auto voices = synthesizer.installedVoices();
    ASSERT_FALSE(voices.empty());
    for (const auto& voice : voices) EXPECT_EQ(voice.quality, VoiceQuality::defaultQuality);
    const auto spanish = synthesizer.voiceForLanguage("es-ES");
    const auto english = synthesizer.voiceForLanguage("en-US");
    ASSERT_TRUE(spanish && english);
    EXPECT_EQ(spanish->language.substr(0, 2), "es");
    EXPECT_EQ(english->language, "en-us");
}

TEST(EspeakSpeechTest, SpeaksUtterancesInOrderIntoTheMixerAndReportsEachEnd) {
    auto pulled = std::make_unique<PulledAudioOutput>();
    // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
    // reference stays valid as long as the synthesizer keeps the output.
    PulledAudioOutput& output = *pulled;
    EspeakSpeechSynthesizer synthesizer(std::move(pulled));
    const auto spanish = synthesizer.voiceForLanguage("es-ES");
    const auto english = synthesizer.voiceForLanguage("en-US");
    ASSERT_TRUE(spanish && english);
    synthesizer.speak({1, "La niebla cubría el andén.", spanish->identifier, 1.0f, 0.5f, 0.25});
    synthesizer.speak({2, "The fog covered the platform.", english->identifier, 1.0f, 0.5f, 0.25});
    EXPECT_TRUE(synthesizer.isSpeaking());
    // Pulling outruns real time: let the worker render both before counting frames.
    EspeakRuntime::instance().call([] { return 0; });
    const auto spoken = pullUntilFinished(synthesizer, output, 2);
    EXPECT_EQ(spoken.finishedIds, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_FALSE(synthesizer.isSpeaking());
    // Two short sentences: between one and eight seconds of sound, pauses included.
    EXPECT_GT(spoken.framesUntilFinished, 44100u);
    EXPECT_LT(spoken.framesUntilFinished, 8u * 44100u);
    EXPECT_GT(spoken.loudFrames, 44100u / 4);
}

TEST(EspeakSpeechTest, StoppedUtterancesNeverReport) {
    auto pulled = std::make_unique<PulledAudioOutput>();
    PulledAudioOutput& output = *pulled;
    EspeakSpeechSynthesizer synthesizer(std::move(pulled));
    std::atomic<int> finishes{0};
    synthesizer.setFinishedHandler([&](std::uint64_t) { ++finishes; });
    synthesizer.speak({1, "Una frase que no termina.", std::nullopt, 1.0f, 0.5f, 0.0});
    while (!output.isRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // One block is played first, so that the stop hits an utterance already under way.
    output.pull(441);
    synthesizer.stopSpeakingImmediately();
    EXPECT_FALSE(synthesizer.isSpeaking());
    // 400 blocks of 441 frames are 176400 frames, four seconds at 44100 Hz, in which a late report
    // would have time to appear.
    for (int i = 0; i < 400; ++i) output.pull(441);
    EXPECT_EQ(finishes, 0);
}

TEST(EspeakSpeechTest, RateAndPitchMapOntoEspeakScales) {
    struct Case {
        float rate;
        int wordsPerMinute;
    };
    // The expected values fit 350 times the rate, rounded, with a floor of 80: 0.485 gives 169.75
    // and so 170, 0.25 gives 87.5 and so 88, and 0 gives 80.
    for (const Case& c :
         {Case{0.5f, 175}, Case{0.485f, 170}, Case{0.25f, 88}, Case{0.0f, 80}, Case{1.0f, 350}}) {
        EXPECT_EQ(EspeakSpeechSynthesizer::wordsPerMinuteForRate(c.rate), c.wordsPerMinute)
            << c.rate;
    }
    EXPECT_EQ(EspeakSpeechSynthesizer::pitchForMultiplier(1.0f), 50);
    EXPECT_EQ(EspeakSpeechSynthesizer::pitchForMultiplier(1.3f), 65);
    // Pitch fits 50 times the multiplier with a ceiling of 100: 1.3 gives 65, while 3.0 would give
    // 150 and is held at 100.
    EXPECT_EQ(EspeakSpeechSynthesizer::pitchForMultiplier(3.0f), 100);
}

}  // namespace
}  // namespace zorv::audio
