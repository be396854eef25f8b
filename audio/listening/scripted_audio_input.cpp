/*
 * Stands in for a capture device: pushed samples go straight to the tap on the caller's thread.
 * Both push methods build a buffer in the configured format and hand it to one delivery step,
 * which checks the running state and the tap. One mutex guards that state and stays held during
 * the handler.
 */
#include "listening/scripted_audio_input.h"

namespace zorv::audio {

ScriptedAudioInput::ScriptedAudioInput(AudioInputFormat format, bool startSucceeds)
    : m_format(format), m_startSucceeds(startSucceeds) {}

void ScriptedAudioInput::installTap(std::size_t bufferFrames, AudioTapHandler handler) {
    std::lock_guard lock(m_mutex);
    m_tapBufferFrames = bufferFrames;
    m_handler = std::move(handler);
}

void ScriptedAudioInput::removeTap() {
    std::lock_guard lock(m_mutex);
    m_handler = nullptr;
}

bool ScriptedAudioInput::start() {
    std::lock_guard lock(m_mutex);
    ++m_startCount;
    // A scripted failure still counts as a start and leaves the input stopped.
    m_running = m_startSucceeds;
    return m_running;
}

void ScriptedAudioInput::stop() {
    std::lock_guard lock(m_mutex);
    m_running = false;
}

bool ScriptedAudioInput::isRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

bool ScriptedAudioInput::deliver(const AudioInputBuffer& buffer) {
    std::lock_guard lock(m_mutex);
    // The handler runs under the non-recursive mutex, so it must not call back into methods that
    // take it, such as stop() or removeTap().
    if (!m_running || !m_handler) return false;
    m_handler(buffer);
    return true;
}

bool ScriptedAudioInput::pushInterleaved(const std::vector<float>& interleaved) {
    const std::size_t channels = m_format.channelCount == 0 ? 1 : m_format.channelCount;
    // Integer division drops an incomplete last frame: 7 floats in 2 channels make 3 frames and
    // the seventh is ignored.
    const std::size_t frames = interleaved.size() / channels;
    std::vector<std::vector<float>> planes(channels, std::vector<float>(frames));
    for (std::size_t f = 0; f < frames; ++f) {
        for (std::size_t c = 0; c < channels; ++c) planes[c][f] = interleaved[f * channels + c];
    }
    // These pointers refer to the local planes, so the samples last only for the duration of the
    // handler call.
    std::vector<const float*> pointers;
    for (const auto& plane : planes) pointers.push_back(plane.data());
    return deliver(AudioInputBuffer{pointers.data(), channels, frames, m_format.sampleRate});
}

bool ScriptedAudioInput::pushWithoutFloatData(std::size_t frames) {
    return deliver(AudioInputBuffer{nullptr, m_format.channelCount, frames, m_format.sampleRate});
}

}  // namespace zorv::audio
