#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio_buffer.h"
#include "engine/player_node.h"
#include "output/iAudioOutput.h"

namespace zorv::audio {

// The sum of the attached nodes. Rendering only reads the nodes' queues and advances
// their play positions; it allocates nothing when no buffer ends.
class Mixer {
public:
    void attach(std::shared_ptr<PlayerNode> node);
    void render(float* left, float* right, std::size_t frames);

private:
    std::mutex m_mutex;
    std::vector<std::shared_ptr<PlayerNode>> m_nodes;
    std::vector<PlayerNode::Completion> m_finished;
};

// A mixer driven by one output. The output is started on demand and may stop on its own
// (a lost sound server); isRunning() then says so and start() tries again.
class AudioEngine {
public:
    explicit AudioEngine(std::unique_ptr<IAudioOutput> output);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    std::shared_ptr<PlayerNode> attachPlayerNode();
    bool start();
    void stop();
    bool isRunning() const;
    Mixer& mainMixer() { return m_mixer; }
    IAudioOutput& output() { return *m_output; }

private:
    Mixer m_mixer;
    std::unique_ptr<IAudioOutput> m_output;
};

}  // namespace zorv::audio
