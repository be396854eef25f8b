#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/audio_engine.h"
#include "model/enums.h"
#include "output/iAudioOutput.h"

namespace zorv::audio {

// All non-speech sound: a looping ambient bed switched with a short crossfade between two
// nodes, and one-shot cues queued on a third. One lock guards the state and every node
// operation; failures to start the output only mean that nothing is heard.
class FoleySoundEngine {
public:
    static constexpr float kAmbientVolume = 0.24f;
    static constexpr float kFoleyVolume = 0.72f;
    static constexpr int kCrossfadeSteps = 10;
    static constexpr std::chrono::milliseconds kCrossfadeStepDuration{25};

    // Plays through PulseAudio when a server answers, else through the silent clock.
    FoleySoundEngine();
    // `crossfadeStep` is the pause after each of the ten volume steps (tests shorten it).
    explicit FoleySoundEngine(std::unique_ptr<IAudioOutput> output,
                              std::chrono::milliseconds crossfadeStep = kCrossfadeStepDuration);
    ~FoleySoundEngine();
    FoleySoundEngine(const FoleySoundEngine&) = delete;
    FoleySoundEngine& operator=(const FoleySoundEngine&) = delete;

    void setAmbientEnabled(bool enabled, AmbientSoundscape soundscape);
    void switchAmbient(AmbientSoundscape to);
    // Milliseconds the call took, or 0 when the cue has no buffer.
    double triggerFoley(FoleyCue cue);
    void stopAll();

    std::optional<AmbientSoundscape> activeAmbient() const;
    bool isAmbientEnabled() const;
    double lastFoleyTriggerLatencyMs() const;
    std::int64_t triggeredCueCount() const;
    std::int64_t loadedAmbientCount() const;
    std::int64_t loadedFoleyCount() const;

    // What a node is doing, for meters and tests.
    struct NodeState {
        bool playing = false;
        float volume = 0.0f;
        std::size_t queuedBuffers = 0;
    };
    NodeState ambientPlayerAState() const;
    NodeState ambientPlayerBState() const;
    NodeState foleyPlayerState() const;

private:
    void attachPlayerNodes();
    void prepareSoundBuffers();
    bool ensureEngineStarted();
    void startAmbient(AmbientSoundscape soundscape);
    void crossfadeAmbient(std::shared_ptr<PlayerNode> incoming,
                          std::shared_ptr<PlayerNode> outgoing, std::uint64_t generation);
    void reapFinishedCrossfades();

    const std::chrono::milliseconds m_crossfadeStep;
    const double m_sampleRate = 44100.0;
    const AudioFormat m_format{44100.0, 2};
    AudioEngine m_engine;
    std::shared_ptr<PlayerNode> m_ambientPlayerA;
    std::shared_ptr<PlayerNode> m_ambientPlayerB;
    std::shared_ptr<PlayerNode> m_foleyPlayer;
    std::map<AmbientSoundscape, AudioBufferPtr> m_ambientBuffers;
    std::map<FoleyCue, AudioBufferPtr> m_foleyBuffers;

    mutable std::mutex m_lock;
    bool m_isEngineStarted = false;
    bool m_usingPlayerA = true;
    std::optional<AmbientSoundscape> m_activeAmbient;
    bool m_isAmbientEnabled = false;
    double m_lastFoleyTriggerLatencyMs = 0.0;
    std::int64_t m_triggeredCueCount = 0;
    std::uint64_t m_crossfadeGeneration = 0;

    // Crossfades run on threads of their own; the destructor wakes and joins them all, so
    // none outlives the engine.
    struct Crossfade {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::mutex m_crossfadeMutex;
    std::condition_variable m_crossfadeWake;
    bool m_shuttingDown = false;
    std::vector<Crossfade> m_crossfades;
};

}  // namespace zorv::audio
