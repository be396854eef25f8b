#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "output/iAudioOutput.h"

namespace zorv::audio {

// An output that renders only when pulled, on the caller's thread: tests drive the
// mixer frame by frame with it. It can be told to refuse starting, like a missing device.
class PulledAudioOutput : public IAudioOutput {
public:
    explicit PulledAudioOutput(double sampleRate = 44100.0) : m_sampleRate(sampleRate) {}

    bool start(RenderCallback render) override;
    void stop() override;
    bool isRunning() const override;
    double sampleRate() const override { return m_sampleRate; }

    void setFailsToStart(bool fails) { m_failsToStart = fails; }
    // Simulates the sound server going away: the output stops without being asked.
    void dropOut() { stop(); }
    int startCount() const { return m_startCount; }

    struct Block {
        std::vector<float> left;
        std::vector<float> right;
    };
    // Renders `frames` frames; silence when not running.
    Block pull(std::size_t frames);

private:
    double m_sampleRate;
    mutable std::mutex m_mutex;
    RenderCallback m_render;
    bool m_running = false;
    std::atomic<bool> m_failsToStart{false};
    std::atomic<int> m_startCount{0};
};

}  // namespace zorv::audio
