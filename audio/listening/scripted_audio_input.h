#pragma once

#include <mutex>
#include <vector>

#include "listening/iAudioInput.h"

namespace zorv::audio {

// An input without a device: reports the format it is given and delivers the blocks a
// test (or a demo) pushes, on the pushing thread, while started with a tap installed.
class ScriptedAudioInput : public IAudioInput {
public:
    explicit ScriptedAudioInput(AudioInputFormat format = {48000.0, 1}, bool startSucceeds = true);

    AudioInputFormat inputFormat() override { return m_format; }
    void installTap(std::size_t bufferFrames, AudioTapHandler handler) override;
    void removeTap() override;
    bool start() override;
    void stop() override;
    bool isRunning() const override;

    // Delivers one block of interleaved frames (channelCount floats per frame); false
    // when nothing is listening.
    bool pushInterleaved(const std::vector<float>& interleaved);
    // Delivers a block that carries no float samples.
    bool pushWithoutFloatData(std::size_t frames);

    std::size_t tapBufferFrames() const { return m_tapBufferFrames; }
    int startCount() const { return m_startCount; }

private:
    bool deliver(const AudioInputBuffer& buffer);

    AudioInputFormat m_format;
    bool m_startSucceeds;
    mutable std::mutex
        m_mutex;  // held while delivering, so removeTap() waits for a block in flight
    AudioTapHandler m_handler;
    bool m_running = false;
    std::size_t m_tapBufferFrames = 0;
    int m_startCount = 0;
};

}  // namespace zorv::audio
