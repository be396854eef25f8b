/*
 * Renders only on demand: start() stores the render callback, pull() runs it on the calling
 * thread, and stop() forgets it.
 */
#include "output/pulled_audio_output.h"

namespace zorv::audio {

bool PulledAudioOutput::start(RenderCallback render) {
    ++m_startCount;
    if (m_failsToStart) return false;
    std::lock_guard lock(m_mutex);
    m_render = std::move(render);
    m_running = true;
    return true;
}

void PulledAudioOutput::stop() {
    std::lock_guard lock(m_mutex);
    m_running = false;
    m_render = nullptr;
}

bool PulledAudioOutput::isRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

PulledAudioOutput::Block PulledAudioOutput::pull(std::size_t frames) {
    Block block{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    RenderCallback render;
    {
        // The callback is copied under the lock but called after it is released, so a render that
        // calls isRunning() or stop() does not deadlock.
        std::lock_guard lock(m_mutex);
        if (!m_running) return block;
        render = m_render;
    }
    render(block.left.data(), block.right.data(), frames);
    return block;
}

}  // namespace zorv::audio
