#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "output/iAudioOutput.h"

namespace zorv::audio {

// A silent output paced by the steady clock: where no sound server or device exists,
// buffers still play (and finish) in real time, so whatever waits for them advances.
class ClockAudioOutput : public IAudioOutput {
public:
    // `observer`, when set, sees every rendered block (meters, tools); it runs on the
    // output's thread.
    using BlockObserver = std::function<void(const float* left, const float* right, std::size_t)>;

    explicit ClockAudioOutput(double sampleRate = 44100.0, BlockObserver observer = {});
    ~ClockAudioOutput() override;

    bool start(RenderCallback render) override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    double sampleRate() const override { return m_sampleRate; }

private:
    void run(RenderCallback render);

    double m_sampleRate;
    BlockObserver m_observer;
    std::atomic<bool> m_running{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    std::thread m_thread;
};

}  // namespace zorv::audio
