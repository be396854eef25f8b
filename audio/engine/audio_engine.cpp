/*
 * Mixes the attached nodes into stereo blocks for one output. Once started, the output pulls
 * blocks through a callback; the mixer zeroes each, lets every node add its share, then runs the
 * completions of buffers that ended.
 */
#include "engine/audio_engine.h"

#include <algorithm>

namespace zorv::audio {

void Mixer::attach(std::shared_ptr<PlayerNode> node) {
    std::lock_guard lock(m_mutex);
    m_nodes.push_back(std::move(node));
}

void Mixer::render(float* left, float* right, std::size_t frames) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    std::vector<PlayerNode::Completion> finished;
    {
        std::lock_guard lock(m_mutex);
        // Nodes lock themselves inside this lock, so the order is mixer first, then node.
        for (const auto& node : m_nodes) node->renderAdd(left, right, frames, m_finished);
        finished.swap(m_finished);
    }
    // Handlers may schedule more sound on the nodes: they run with no lock held.
    for (auto& completion : finished) completion();
}

AudioEngine::AudioEngine(std::unique_ptr<IAudioOutput> output) : m_output(std::move(output)) {}

// The output's callback holds `this`, so it has to end before the mixer is destroyed.
AudioEngine::~AudioEngine() { stop(); }

std::shared_ptr<PlayerNode> AudioEngine::attachPlayerNode() {
    auto node = std::make_shared<PlayerNode>();
    m_mixer.attach(node);
    return node;
}

bool AudioEngine::start() {
    if (!m_output) return false;
    if (m_output->isRunning()) return true;
    return m_output->start([this](float* left, float* right, std::size_t frames) {
        m_mixer.render(left, right, frames);
    });
}

void AudioEngine::stop() {
    if (m_output) m_output->stop();
}

bool AudioEngine::isRunning() const { return m_output && m_output->isRunning(); }

}  // namespace zorv::audio
