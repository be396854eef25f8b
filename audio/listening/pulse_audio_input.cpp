/*
 * Records blocks through PulseAudio's blocking simple API and passes each one to an installed tap.
 * A stream is opened either by the format query, which parks it, or by start(), which takes the
 * parked one first. From then on the capture thread owns the stream and frees it when its loop
 * ends. The tap's handler and block size are shared with that thread under a mutex, while atomics
 * carry the stop request and the running state.
 */
#include "listening/pulse_audio_input.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <vector>

namespace zorv::audio {

PulseAudioInput::PulseAudioInput(std::string applicationName, double sampleRate, std::string server)
    : m_applicationName(std::move(applicationName)),
      m_sampleRate(sampleRate),
      m_server(std::move(server)) {}

PulseAudioInput::~PulseAudioInput() {
    stop();
    // Only a stream that no start() took over is still here; a started one was freed by its thread
    // before stop() returned.
    if (m_pending) pa_simple_free(m_pending);
}

pa_simple* PulseAudioInput::connect() const {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = static_cast<std::uint32_t>(m_sampleRate);
    spec.channels = 1;
    int error = 0;
    return pa_simple_new(m_server.empty() ? nullptr : m_server.c_str(), m_applicationName.c_str(),
                         PA_STREAM_RECORD, nullptr, "voice question", &spec, nullptr, nullptr,
                         &error);
}

AudioInputFormat PulseAudioInput::inputFormat() {
    // Whether a device answers is only known by opening it; the stream is kept for start().
    if (!m_pending && !m_running) m_pending = connect();
    // While capture runs, no second stream is opened and the known format is reported.
    if (!m_pending && !m_running) return AudioInputFormat{0.0, 0};
    return AudioInputFormat{m_sampleRate, 1};
}

void PulseAudioInput::installTap(std::size_t bufferFrames, AudioTapHandler handler) {
    std::lock_guard lock(m_tapMutex);
    // Zero frames would make every read empty, so it falls back to 2048. A new size counts from
    // the next block on.
    m_bufferFrames = bufferFrames == 0 ? 2048 : bufferFrames;
    m_handler = std::move(handler);
}

void PulseAudioInput::removeTap() {
    std::lock_guard lock(m_tapMutex);
    m_handler = nullptr;
}

bool PulseAudioInput::start() {
    // Joining the previous thread first matters: clearing the stop flag below while it still ran
    // would let it carry on.
    stop();
    pa_simple* handle = m_pending ? m_pending : connect();
    m_pending = nullptr;
    if (!handle) return false;
    m_stopRequested = false;
    m_running = true;
    m_thread = std::thread([this, handle] {
        std::vector<float> block;
        while (!m_stopRequested) {
            std::size_t frames = 0;
            {
                // The lock covers only the copy, not the blocking read, so a tap can be changed
                // while audio is awaited.
                std::lock_guard lock(m_tapMutex);
                frames = m_bufferFrames;
            }
            block.resize(frames);
            int error = 0;
            // Blocks until the whole block has arrived, so a stop request is noticed once per
            // block: 2048 frames at 48 kHz take about 43 ms.
            if (pa_simple_read(handle, block.data(), block.size() * sizeof(float), &error) < 0)
                break;
            const float* channels[] = {block.data()};
            std::lock_guard lock(m_tapMutex);
            if (m_handler) m_handler(AudioInputBuffer{channels, 1, frames, m_sampleRate});
        }
        pa_simple_free(handle);
        m_running = false;
    });
    return true;
}

void PulseAudioInput::stop() {
    m_stopRequested = true;
    if (m_thread.joinable()) m_thread.join();
    m_running = false;
}

}  // namespace zorv::audio
