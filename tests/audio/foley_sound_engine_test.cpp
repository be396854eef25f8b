/*
 * Tests the sound engine's two ambient nodes, its cue player and its handling of the output, using
 * an output that is pulled by hand. Ambient changes start a crossfade that runs on in real time
 * after the call returns, so the tests wait for the nodes to settle, while cue playback is
 * compared sample by sample with freshly synthesised buffers. Shortened fade steps keep the waits
 * brief. The remaining tests cover overlapping fades, an output that fails or drops out, stopping
 * everything, and destruction in mid-fade.
 */
#include "foley/foley_sound_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "output/pulled_audio_output.h"
#include "synthesis/sound_synthesis.h"

namespace zorv::audio {
namespace {

using namespace std::chrono_literals;
// Ten 4 ms steps here (25 ms in the studio); this leaves a crossfade ample time to end.
constexpr auto kStep = 4ms;
// Three times the nominal 40 ms of a crossfade, which leaves room for late wake-ups.
constexpr auto kAfterCrossfade = 120ms;

// The engine owns the output and `output` only borrows it, so the pointer may be used only while
// `engine` is alive.
struct FoleyFixture : ::testing::Test {
    PulledAudioOutput* output = nullptr;
    std::unique_ptr<FoleySoundEngine> engine;
    void SetUp() override {
        auto pulled = std::make_unique<PulledAudioOutput>();
        output = pulled.get();
        engine = std::make_unique<FoleySoundEngine>(std::move(pulled), kStep);
    }
    // Waits (up to two seconds, for loaded machines) until the ambient nodes reach the
    // state, then checks that it holds once any crossfade still running would have ended.
    void expectAmbientSettles(bool aPlaying, float aVolume, bool bPlaying, float bVolume) {
        // The two states are read by separate calls and may come from different moments of a fade.
        // A match here therefore only ends the wait; the checks after the sleep decide the result.
        auto reached = [&] {
            const auto a = engine->ambientPlayerAState();
            const auto b = engine->ambientPlayerBState();
            return a.playing == aPlaying && a.volume == aVolume && b.playing == bPlaying &&
                   b.volume == bVolume;
        };
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        // Volumes are compared exactly here. If a volume only came close, the loop would run to
        // its deadline, and the tolerant comparison below would still have the last word.
        while (!reached() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(kAfterCrossfade);
        expectNode(engine->ambientPlayerAState(), aPlaying, aVolume);
        expectNode(engine->ambientPlayerBState(), bPlaying, bVolume);
    }
    static void expectNode(const FoleySoundEngine::NodeState& node, bool playing, float volume) {
        EXPECT_EQ(node.playing, playing);
        EXPECT_FLOAT_EQ(node.volume, volume);
    }
};

TEST_F(FoleyFixture, CreatesAllBuffersWithoutStartingTheOutput) {
    EXPECT_EQ(engine->loadedAmbientCount(), 4);
    EXPECT_EQ(engine->loadedFoleyCount(), 6);
    EXPECT_EQ(output->startCount(), 0);
    EXPECT_FALSE(engine->activeAmbient());
    // The cue player already has its gain of 0.72 before anything is played; the sample comparison
    // in the back-to-back test relies on the same figure.
    expectNode(engine->foleyPlayerState(), false, 0.72f);
}

TEST_F(FoleyFixture, AmbientStartFadesTheNextNodeInAndTheOtherOut) {
    engine->setAmbientEnabled(true, AmbientSoundscape::nightRain);
    EXPECT_EQ(engine->activeAmbient(), AmbientSoundscape::nightRain);
    // The incoming node has to play from the moment of the call, even though its volume is still
    // to rise to 0.24.
    EXPECT_TRUE(engine->ambientPlayerAState().playing);
    expectAmbientSettles(true, 0.24f, false, 0.0f);
    const auto block = output->pull(8000);
    EXPECT_GT(*std::max_element(block.left.begin(), block.left.end()), 0.01f);

    // Starting the same bed again crossfades to a copy on the other node.
    engine->setAmbientEnabled(true, AmbientSoundscape::nightRain);
    expectAmbientSettles(false, 0.0f, true, 0.24f);
}

TEST_F(FoleyFixture, SwitchActsOnlyWhileOnAndToAnotherSoundscape) {
    // With ambience off, a switch must neither record the soundscape nor start a node.
    engine->switchAmbient(AmbientSoundscape::steamPlatform);
    EXPECT_FALSE(engine->activeAmbient());
    EXPECT_FALSE(engine->ambientPlayerAState().playing);

    engine->setAmbientEnabled(true, AmbientSoundscape::steamPlatform);
    expectAmbientSettles(true, 0.24f, false, 0.0f);
    engine->switchAmbient(AmbientSoundscape::steamPlatform);
    // Starting the active bed again would crossfade to node B, so an idle B shows that switching
    // to the same bed did nothing.
    EXPECT_FALSE(engine->ambientPlayerBState().playing);

    engine->switchAmbient(AmbientSoundscape::studyFireplace);
    EXPECT_EQ(engine->activeAmbient(), AmbientSoundscape::studyFireplace);
    expectAmbientSettles(false, 0.0f, true, 0.24f);
}

TEST_F(FoleyFixture, SupersededCrossfadeNeverStopsTheNewerNode) {
    engine->setAmbientEnabled(true, AmbientSoundscape::nightRain);
    // Two of the ten fade steps pass, about 8 ms, so the second fade normally begins while the
    // first is still raising A and lowering B.
    std::this_thread::sleep_for(2 * kStep);
    engine->switchAmbient(AmbientSoundscape::cosmicObservatory);
    // The first crossfade would have stopped node B by now had it not been superseded.
    expectAmbientSettles(false, 0.0f, true, 0.24f);
}

TEST_F(FoleyFixture, SwitchingOffDuringACrossfadeLeavesBothNodesSilent) {
    engine->setAmbientEnabled(true, AmbientSoundscape::nightRain);
    // About three of ten steps in, node A is normally only part of the way up, so switching off
    // has to take over from an unfinished fade.
    std::this_thread::sleep_for(3 * kStep);
    engine->setAmbientEnabled(false, AmbientSoundscape::nightRain);
    EXPECT_FALSE(engine->activeAmbient());
    std::this_thread::sleep_for(kAfterCrossfade);
    // Checked after the full wait, because a leftover step of the first fade could otherwise raise
    // a volume again after the switch-off.
    expectNode(engine->ambientPlayerAState(), false, 0.0f);
    expectNode(engine->ambientPlayerBState(), false, 0.0f);
    EXPECT_TRUE(output->isRunning());  // switching off keeps the output running
}

TEST_F(FoleyFixture, CuesTriggeredBackToBackPlayOneAfterTheOther) {
    EXPECT_GT(engine->triggerFoley(FoleyCue::mechanicalClock), 0.0);
    const double latency = engine->triggerFoley(FoleyCue::pageTurn);
    // Two cues need only one start, since the second finds the output already running.
    EXPECT_EQ(output->startCount(), 1);
    EXPECT_EQ(engine->lastFoleyTriggerLatencyMs(), latency);
    EXPECT_EQ(engine->triggeredCueCount(), 2);
    EXPECT_EQ(engine->foleyPlayerState().queuedBuffers, 2u);

    const auto clock = synthesizeFoleyBuffer(FoleyCue::mechanicalClock, AudioFormat{});
    const auto page = synthesizeFoleyBuffer(FoleyCue::pageTurn, AudioFormat{});
    const std::size_t total = clock->frameLength() + page->frameLength();
    // The extra 100 frames reach past the second cue, so the silence after it can be checked as
    // well.
    const auto block = output->pull(total + 100);
    for (std::size_t i = 0; i < total; ++i) {
        // If the clock cue has N frames, frame N - 1 is its last sample and frame N is sample 0 of
        // the page cue: no gap and no overlap is allowed.
        const float expected = i < clock->frameLength()
                                   ? clock->channelData(0)[i]
                                   : page->channelData(0)[i - clock->frameLength()];
        ASSERT_FLOAT_EQ(block.left[i], 0.72f * expected) << i;
    }
    EXPECT_EQ(block.left[total + 50], 0.0f);
    EXPECT_EQ(engine->foleyPlayerState().queuedBuffers, 0u);
}

TEST_F(FoleyFixture, FailingOutputSilencesSoundButKeepsCountsAndRetries) {
    output->setFailsToStart(true);
    // The latency may be zero here, unlike in the back-to-back test, because the output refuses to
    // start.
    EXPECT_GE(engine->triggerFoley(FoleyCue::labPulse), 0.0);
    EXPECT_EQ(engine->triggeredCueCount(), 1);
    EXPECT_EQ(engine->foleyPlayerState().queuedBuffers, 0u);
    engine->setAmbientEnabled(true, AmbientSoundscape::studyFireplace);
    // The choice of bed is remembered although no node could be started for it.
    EXPECT_EQ(engine->activeAmbient(), AmbientSoundscape::studyFireplace);
    EXPECT_FALSE(engine->ambientPlayerAState().playing);

    output->setFailsToStart(false);
    engine->triggerFoley(FoleyCue::labPulse);
    // One buffer, not two: the cue triggered during the failure is counted but not kept for later.
    EXPECT_EQ(engine->foleyPlayerState().queuedBuffers, 1u);
    // A lost output is started again by the next need.
    output->dropOut();
    engine->triggerFoley(FoleyCue::labPulse);
    EXPECT_TRUE(output->isRunning());
    // The count includes failed attempts: one for the first cue, one for the bed, one when
    // starting works again and one after the drop-out make four.
    EXPECT_EQ(output->startCount(), 4);
}

TEST_F(FoleyFixture, StopAllSilencesEverythingAndStopsTheOutput) {
    engine->setAmbientEnabled(true, AmbientSoundscape::nightRain);
    engine->triggerFoley(FoleyCue::distantThunder);
    engine->stopAll();
    EXPECT_FALSE(engine->isAmbientEnabled());
    EXPECT_FALSE(engine->activeAmbient());
    EXPECT_FALSE(output->isRunning());
    // Leaves time for a fade that survived `stopAll` to show itself by starting or raising a node.
    std::this_thread::sleep_for(kAfterCrossfade);
    EXPECT_FALSE(engine->ambientPlayerAState().playing);
    EXPECT_FALSE(engine->foleyPlayerState().playing);
}

TEST(FoleyLifetimeTest, DestroyingDuringACrossfadeEndsItAtOnce) {
    // Default 25 ms steps: a crossfade left to run would hold the destructor for 250 ms.
    auto engine = std::make_unique<FoleySoundEngine>(std::make_unique<PulledAudioOutput>());
    engine->setAmbientEnabled(true, AmbientSoundscape::nightRain);
    engine->switchAmbient(AmbientSoundscape::steamPlatform);
    const auto started = std::chrono::steady_clock::now();
    engine.reset();
    // The limit lies well below the 250 ms of a full fade but leaves slack for a slow machine. The
    // clock starts after the switch, so only the destructor is timed.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 150ms);
}

}  // namespace
}  // namespace zorv::audio
