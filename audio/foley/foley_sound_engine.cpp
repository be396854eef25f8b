/*
 * Plays a looping background sound and one-shot cues from buffers synthesised once at
 * construction. Switching the ambience starts the new loop silently on the other of two nodes,
 * then a thread raises it while lowering the old one. Public calls and each crossfade step take
 * `m_lock`; `m_crossfadeGeneration` tells a running crossfade that a newer switch, a disable or
 * stopAll() has replaced it. `m_crossfadeMutex` guards the thread list and the shutdown flag, and
 * is taken after `m_lock` where both are held.
 */
#include "foley/foley_sound_engine.h"

#include <chrono>

#include "output/pulse_audio_output.h"
#include "synthesis/sound_synthesis.h"

namespace zorv::audio {

FoleySoundEngine::FoleySoundEngine()
    : FoleySoundEngine(std::make_unique<AutoAudioOutput>(44100.0)) {}

FoleySoundEngine::FoleySoundEngine(std::unique_ptr<IAudioOutput> output,
                                   std::chrono::milliseconds crossfadeStep)
    : m_crossfadeStep(crossfadeStep), m_engine(std::move(output)) {
    attachPlayerNodes();
    prepareSoundBuffers();
}

FoleySoundEngine::~FoleySoundEngine() {
    stopAll();
    std::vector<Crossfade> crossfades;
    {
        std::lock_guard lock(m_crossfadeMutex);
        // Set under the mutex the crossfades wait on, so none can miss the wake-up between
        // checking the flag and sleeping.
        m_shuttingDown = true;
        crossfades.swap(m_crossfades);
    }
    m_crossfadeWake.notify_all();
    // Joined with the mutex released, because a waking thread must take it again before it can
    // return.
    for (auto& crossfade : crossfades) crossfade.thread.join();
    m_engine.stop();
}

void FoleySoundEngine::attachPlayerNodes() {
    m_ambientPlayerA = m_engine.attachPlayerNode();
    m_ambientPlayerB = m_engine.attachPlayerNode();
    m_foleyPlayer = m_engine.attachPlayerNode();
    m_ambientPlayerA->setVolume(0.0f);
    m_ambientPlayerB->setVolume(0.0f);
    m_foleyPlayer->setVolume(kFoleyVolume);
}

void FoleySoundEngine::prepareSoundBuffers() {
    for (AmbientSoundscape soundscape : allCases<AmbientSoundscape>()) {
        if (auto buffer = synthesizeAmbientBuffer(soundscape, m_format)) {
            m_ambientBuffers[soundscape] = std::move(buffer);
        }
    }
    for (FoleyCue cue : allCases<FoleyCue>()) {
        if (auto buffer = synthesizeFoleyBuffer(cue, m_format))
            m_foleyBuffers[cue] = std::move(buffer);
    }
}

bool FoleySoundEngine::ensureEngineStarted() {
    // The flag alone is not enough: the output can stop on its own, and then it is started again
    // here.
    if (m_isEngineStarted && m_engine.isRunning()) return true;
    if (!m_engine.start()) return false;
    m_isEngineStarted = true;
    return true;
}

// Callers hold `m_lock`. The choice is recorded before the buffer and output are checked, so
// activeAmbient() reports it even when nothing can be heard.
void FoleySoundEngine::startAmbient(AmbientSoundscape soundscape) {
    m_activeAmbient = soundscape;
    const auto found = m_ambientBuffers.find(soundscape);
    if (found == m_ambientBuffers.end()) return;
    if (!ensureEngineStarted()) return;
    // `m_usingPlayerA` names the node that takes the next sound: the first start brings in A
    // against B, the second B against A.
    auto incoming = m_usingPlayerA ? m_ambientPlayerA : m_ambientPlayerB;
    auto outgoing = m_usingPlayerA ? m_ambientPlayerB : m_ambientPlayerA;
    m_usingPlayerA = !m_usingPlayerA;
    incoming->stop();
    incoming->setVolume(0.0f);
    incoming->scheduleBuffer(found->second, true);
    incoming->play();
    const std::uint64_t generation = ++m_crossfadeGeneration;

    std::lock_guard lock(m_crossfadeMutex);
    if (m_shuttingDown) return;
    reapFinishedCrossfades();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    m_crossfades.push_back(Crossfade{std::thread([this, incoming, outgoing, generation, finished] {
                                         crossfadeAmbient(incoming, outgoing, generation);
                                         *finished = true;
                                     }),
                                     finished});
}

void FoleySoundEngine::reapFinishedCrossfades() {
    for (auto it = m_crossfades.begin(); it != m_crossfades.end();) {
        // The flag is set after crossfadeAmbient() has returned, so such a thread holds no lock
        // and this join is brief, even with both mutexes held by the caller.
        if (*it->finished) {
            it->thread.join();
            it = m_crossfades.erase(it);
        } else {
            ++it;
        }
    }
}

void FoleySoundEngine::crossfadeAmbient(std::shared_ptr<PlayerNode> incoming,
                                        std::shared_ptr<PlayerNode> outgoing,
                                        std::uint64_t generation) {
    // Step 3 of 10 gives the incoming node 0.3 · 0.24 = 0.072 and the outgoing one 0.7 · 0.24 =
    // 0.168. With the default 25 ms pause the whole fade takes about 250 ms.
    for (int k = 1; k <= kCrossfadeSteps; ++k) {
        {
            std::lock_guard lock(m_lock);
            // Checked under the same lock as the volume change, so a replaced crossfade cannot
            // touch nodes that now belong to a newer one.
            if (m_crossfadeGeneration != generation) return;
            const float fraction = static_cast<float>(k) / static_cast<float>(kCrossfadeSteps);
            incoming->setVolume(fraction * kAmbientVolume);
            outgoing->setVolume((1.0f - fraction) * kAmbientVolume);
        }
        std::unique_lock sleepLock(m_crossfadeMutex);
        if (m_crossfadeWake.wait_for(sleepLock, m_crossfadeStep,
                                     [this] { return m_shuttingDown; })) {
            return;
        }
    }
    std::lock_guard lock(m_lock);
    if (m_crossfadeGeneration == generation) outgoing->stop();
}

void FoleySoundEngine::setAmbientEnabled(bool enabled, AmbientSoundscape soundscape) {
    std::lock_guard lock(m_lock);
    m_isAmbientEnabled = enabled;
    if (enabled) {
        // Starts over even when this soundscape is already playing; switchAmbient() is the one
        // that skips a repeat.
        startAmbient(soundscape);
        return;
    }
    m_ambientPlayerA->stop();
    m_ambientPlayerB->stop();
    m_ambientPlayerA->setVolume(0.0f);
    m_ambientPlayerB->setVolume(0.0f);
    m_activeAmbient.reset();
    // Without this a running crossfade would raise the volumes just set to 0.
    ++m_crossfadeGeneration;
}

void FoleySoundEngine::switchAmbient(AmbientSoundscape to) {
    std::lock_guard lock(m_lock);
    if (m_isAmbientEnabled && (!m_activeAmbient || *m_activeAmbient != to)) startAmbient(to);
}

double FoleySoundEngine::triggerFoley(FoleyCue cue) {
    using Clock = std::chrono::steady_clock;
    // Taken before the lock, so time spent waiting for it counts in the latency.
    const auto noted = Clock::now();
    std::lock_guard lock(m_lock);
    ++m_triggeredCueCount;
    const auto found = m_foleyBuffers.find(cue);
    if (found == m_foleyBuffers.end()) return 0.0;
    if (ensureEngineStarted()) {
        // Cues share one node, so one triggered during another waits for it to end.
        m_foleyPlayer->scheduleBuffer(found->second);
        if (!m_foleyPlayer->isPlaying()) m_foleyPlayer->play();
    }
    const double latency = std::chrono::duration<double, std::milli>(Clock::now() - noted).count();
    m_lastFoleyTriggerLatencyMs = latency;
    return latency;
}

void FoleySoundEngine::stopAll() {
    std::lock_guard lock(m_lock);
    m_ambientPlayerA->stop();
    m_ambientPlayerB->stop();
    m_foleyPlayer->stop();
    if (m_isEngineStarted) {
        m_engine.stop();
        m_isEngineStarted = false;
    }
    m_isAmbientEnabled = false;
    m_activeAmbient.reset();
    ++m_crossfadeGeneration;
}

std::optional<AmbientSoundscape> FoleySoundEngine::activeAmbient() const {
    std::lock_guard lock(m_lock);
    return m_activeAmbient;
}

bool FoleySoundEngine::isAmbientEnabled() const {
    std::lock_guard lock(m_lock);
    return m_isAmbientEnabled;
}

double FoleySoundEngine::lastFoleyTriggerLatencyMs() const {
    std::lock_guard lock(m_lock);
    return m_lastFoleyTriggerLatencyMs;
}

std::int64_t FoleySoundEngine::triggeredCueCount() const {
    std::lock_guard lock(m_lock);
    return m_triggeredCueCount;
}

std::int64_t FoleySoundEngine::loadedAmbientCount() const {
    std::lock_guard lock(m_lock);
    return static_cast<std::int64_t>(m_ambientBuffers.size());
}

std::int64_t FoleySoundEngine::loadedFoleyCount() const {
    std::lock_guard lock(m_lock);
    return static_cast<std::int64_t>(m_foleyBuffers.size());
}

namespace {
// Each read locks the node separately, so a render in between can change the queue count.
FoleySoundEngine::NodeState stateOf(const PlayerNode& node) {
    return {node.isPlaying(), node.volume(), node.queuedBufferCount()};
}
}  // namespace

FoleySoundEngine::NodeState FoleySoundEngine::ambientPlayerAState() const {
    std::lock_guard lock(m_lock);
    return stateOf(*m_ambientPlayerA);
}

FoleySoundEngine::NodeState FoleySoundEngine::ambientPlayerBState() const {
    std::lock_guard lock(m_lock);
    return stateOf(*m_ambientPlayerB);
}

FoleySoundEngine::NodeState FoleySoundEngine::foleyPlayerState() const {
    std::lock_guard lock(m_lock);
    return stateOf(*m_foleyPlayer);
}

}  // namespace zorv::audio
