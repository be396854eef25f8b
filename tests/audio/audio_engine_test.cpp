/*
 * Drives the audio engine mostly through an output that the test pulls by hand, so exact samples
 * and completion calls can be compared block by block without a device. The last test uses a
 * clock-driven output instead and measures real time.
 */
#include "engine/audio_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "output/clock_audio_output.h"
#include "output/pulled_audio_output.h"

namespace zorv::audio {
namespace {

// Fills channels 0 and 1, so the default format must have at least two channels.
std::shared_ptr<AudioBuffer> constantBuffer(std::size_t frames, float left, float right) {
    auto buffer = AudioBuffer::create(AudioFormat{}, frames);
    std::fill_n(buffer->channelData(0), frames, left);
    std::fill_n(buffer->channelData(1), frames, right);
    return buffer;
}

struct EngineFixture : ::testing::Test {
    PulledAudioOutput* output = nullptr;
    std::unique_ptr<AudioEngine> engine;
    void SetUp() override {
        // The raw pointer is taken before ownership moves to the engine; it is valid only while
        // the engine keeps that output.
        auto pulled = std::make_unique<PulledAudioOutput>();
        output = pulled.get();
        engine = std::make_unique<AudioEngine>(std::move(pulled));
    }
};

TEST_F(EngineFixture, NodesPlayQueuedBuffersInOrderAtTheirVolumeAndReportEnds) {
    auto node = engine->attachPlayerNode();
    node->setVolume(0.5f);
    std::vector<int> finished;
    node->scheduleBuffer(constantBuffer(3, 1.0f, -1.0f), false, [&] { finished.push_back(1); });
    node->scheduleBuffer(constantBuffer(2, 0.2f, 0.4f), false, [&] { finished.push_back(2); });
    node->play();
    ASSERT_TRUE(engine->start());

    // Four frames cover the first buffer, 1.0 * 0.5 three times, and one frame of the second, 0.2
    // * 0.5 = 0.1. Only the first has ended, so only its completion has run.
    auto block = output->pull(4);
    EXPECT_EQ(block.left, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.1f}));
    EXPECT_EQ(block.right, (std::vector<float>{-0.5f, -0.5f, -0.5f, 0.2f}));
    EXPECT_EQ(finished, (std::vector<int>{1}));
    // One frame of the second buffer is left; the rest of the block is silence.
    block = output->pull(3);
    EXPECT_EQ(block.left, (std::vector<float>{0.1f, 0.0f, 0.0f}));
    EXPECT_EQ(finished, (std::vector<int>{1, 2}));
}

TEST_F(EngineFixture, LoopingBufferRepeatsAndNodesAreSummed) {
    auto loop = engine->attachPlayerNode();
    auto cue = engine->attachPlayerNode();
    auto ramp = AudioBuffer::create(AudioFormat{}, 2);
    ramp->channelData(0)[0] = 1.0f;
    ramp->channelData(0)[1] = 2.0f;
    loop->scheduleBuffer(ramp, true);
    loop->play();
    cue->scheduleBuffer(constantBuffer(1, 10.0f, 0.0f));
    cue->play();
    engine->start();
    // The loop gives 1, 2, 1, 2, 1 and the one-frame cue adds 10 to the first frame only. The ramp
    // fills just the left channel, so only that one is compared.
    EXPECT_EQ(output->pull(5).left, (std::vector<float>{11.0f, 2.0f, 1.0f, 2.0f, 1.0f}));
}

TEST_F(EngineFixture, StoppedNodeIsSilentForgetsItsQueueAndDropsCompletions) {
    auto node = engine->attachPlayerNode();
    bool finished = false;
    node->scheduleBuffer(constantBuffer(4, 1.0f, 1.0f), false, [&] { finished = true; });
    node->play();
    engine->start();
    // Stops halfway through the four frames, so that a remembered queue would be heard after the
    // second play().
    output->pull(2);
    node->stop();
    EXPECT_EQ(node->queuedBufferCount(), 0u);
    node->play();
    EXPECT_EQ(output->pull(4).left, std::vector<float>(4, 0.0f));
    EXPECT_FALSE(finished);
}

TEST_F(EngineFixture, FailingOutputDoesNotStartAndCanBeRetried) {
    output->setFailsToStart(true);
    EXPECT_FALSE(engine->start());
    EXPECT_FALSE(engine->isRunning());
    output->setFailsToStart(false);
    EXPECT_TRUE(engine->start());
    output->dropOut();
    EXPECT_FALSE(engine->isRunning());
    EXPECT_TRUE(engine->start());
    // The count includes the failed attempt: one failure, one retry and one restart after the
    // drop-out.
    EXPECT_EQ(output->startCount(), 3);
}

// Without a device, sound still takes its real time: a 0.2 s buffer ends no sooner.
TEST(ClockAudioOutputTest, PlaysBuffersInRealTime) {
    using namespace std::chrono_literals;
    AudioEngine engine(std::make_unique<ClockAudioOutput>());
    auto node = engine.attachPlayerNode();
    // Atomic because the completion may run on another thread than the one waiting here.
    std::atomic<bool> finished{false};
    // 8820 frames at 44100 per second last 0.2 s.
    node->scheduleBuffer(constantBuffer(8820, 0.1f, 0.1f), false, [&] { finished = true; });
    node->play();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(engine.start());
    // The 3 s cap turns a completion that never comes into a failure instead of a hang.
    while (!finished && std::chrono::steady_clock::now() - started < 3s)
        std::this_thread::sleep_for(1ms);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(finished);
    EXPECT_GE(elapsed, 180ms);  // the first 10 ms block renders at once
    EXPECT_LT(elapsed, 2s);
    // `finished` is declared after the engine and so destroyed before it; stopping here happens
    // while the flag still exists.
    engine.stop();
    EXPECT_FALSE(engine.isRunning());
}

}  // namespace
}  // namespace zorv::audio
