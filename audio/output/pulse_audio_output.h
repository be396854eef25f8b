#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "output/iAudioOutput.h"

namespace zorv::audio {

// Plays the mixer through the PulseAudio server (or PipeWire's PulseAudio service) on a
// render thread of its own. start() fails at once when no server answers.
class PulseAudioOutput : public IAudioOutput {
public:
    explicit PulseAudioOutput(std::string applicationName = "Zorvane", double sampleRate = 44100.0);
    ~PulseAudioOutput() override;

    bool start(RenderCallback render) override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    double sampleRate() const override { return m_sampleRate; }

private:
    std::string m_applicationName;
    double m_sampleRate;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
    std::thread m_thread;
};

// The output of the desktop application: PulseAudio when a server answers, else the
// silent clock, so that sound that nobody hears still takes its real time.
class AutoAudioOutput : public IAudioOutput {
public:
    explicit AutoAudioOutput(double sampleRate = 44100.0);
    ~AutoAudioOutput() override;

    bool start(RenderCallback render) override;
    void stop() override;
    bool isRunning() const override;
    double sampleRate() const override { return m_sampleRate; }
    // True while the sound is really heard (a server took it).
    bool isAudible() const;

private:
    double m_sampleRate;
    std::unique_ptr<IAudioOutput> m_current;
    bool m_audible = false;
};

}  // namespace zorv::audio
