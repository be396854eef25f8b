#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "listening/iAudioInput.h"

struct pa_simple;

namespace zorv::audio {

// The default capture device of the PulseAudio server (or PipeWire's PulseAudio
// service), recorded as mono floats at 48 kHz on a thread of its own. Without a server
// the format reports a rate of 0.
class PulseAudioInput : public IAudioInput {
public:
    // `server` empty: the user's default server.
    explicit PulseAudioInput(std::string applicationName = "Zorvane", double sampleRate = 48000.0,
                             std::string server = {});
    ~PulseAudioInput() override;

    AudioInputFormat inputFormat() override;
    void installTap(std::size_t bufferFrames, AudioTapHandler handler) override;
    void removeTap() override;
    bool start() override;
    void stop() override;
    bool isRunning() const override { return m_running; }

private:
    pa_simple* connect() const;

    std::string m_applicationName;
    double m_sampleRate;
    std::string m_server;
    std::mutex m_tapMutex;  // held while a block is handed to the tap
    AudioTapHandler m_handler;
    std::size_t m_bufferFrames = 2048;
    pa_simple* m_pending = nullptr;  // opened by inputFormat(), used by the next start()
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
    std::thread m_thread;
};

}  // namespace zorv::audio
