/*
 * Turns utterances into samples on the shared espeak-ng worker, resamples them to the output's
 * rate and queues them on a player node. speak() only counts the utterance and posts a task; the
 * final buffer carries a completion that leads to onPlayed(), which lowers the count and calls the
 * handler. Stopping raises m_generation, and work stamped with an older value drops out wherever
 * it next checks. m_mutex guards that number and the pending count, while the handler has a mutex
 * of its own.
 */
#include "speech/espeak_speech_synthesizer.h"

#include <algorithm>
#include <cmath>

#include "speech/espeak_runtime.h"
#include "speech/streaming_resampler.h"

namespace zorv::audio {

namespace {
constexpr int kNormalWordsPerMinute = 175;  // espeak-ng's own default
constexpr int kMinWordsPerMinute = 80;
constexpr int kMaxWordsPerMinute = 450;
}  // namespace

EspeakSpeechSynthesizer::EspeakSpeechSynthesizer(std::unique_ptr<IAudioOutput> output)
    : m_engine(std::move(output)), m_node(m_engine.attachPlayerNode()) {
    m_node->setVolume(1.0f);
}

EspeakSpeechSynthesizer::~EspeakSpeechSynthesizer() {
    {
        std::lock_guard lock(m_mutex);
        ++m_generation;  // queued syntheses of this object give up at once
    }
    // Wait until no task of ours is left on the shared worker, then stop the render thread:
    // after that nothing can call back into this object.
    EspeakRuntime::instance().call([] { return 0; });
    m_engine.stop();
}

// Rate 0.5 is normal speed: it gives 175 words per minute and 1.0 gives 350, while 0.1 would give
// 35 and is raised to 80.
int EspeakSpeechSynthesizer::wordsPerMinuteForRate(float rate) {
    const double scaled = kNormalWordsPerMinute * static_cast<double>(rate) / 0.5;
    return std::clamp(static_cast<int>(std::lround(scaled)), kMinWordsPerMinute,
                      kMaxWordsPerMinute);
}

// Multiplier 1 maps to the middle of the scale, 50; 1.2 gives 60, and 2 or more stays at 100.
int EspeakSpeechSynthesizer::pitchForMultiplier(float multiplier) {
    return std::clamp(static_cast<int>(std::lround(50.0 * static_cast<double>(multiplier))), 0,
                      100);
}

std::vector<SystemVoice> EspeakSpeechSynthesizer::installedVoices() {
    auto& runtime = EspeakRuntime::instance();
    return runtime.call([&runtime] { return runtime.listVoices(); });
}

std::optional<SystemVoice> EspeakSpeechSynthesizer::voiceForLanguage(
    const std::string& languageCode) {
    return pickVoiceForLanguage(installedVoices(), languageCode);
}

void EspeakSpeechSynthesizer::speak(const SpeechUtterance& utterance) {
    std::uint64_t generation;
    {
        std::lock_guard lock(m_mutex);
        // The task keeps the generation current at this moment, so a stop between posting and
        // running cancels it.
        generation = m_generation;
        ++m_pending;
    }
    auto& runtime = EspeakRuntime::instance();
    runtime.post([this, utterance, generation, &runtime] {
        // Checked once before any work and again by the runtime after each chunk, so a stop also
        // cuts off a long text halfway.
        auto superseded = [this, generation] {
            std::lock_guard lock(m_mutex);
            return m_generation != generation;
        };
        if (superseded()) return;
        std::string voiceName;
        if (utterance.voiceIdentifier) {
            // Calls listVoices() directly because this already runs on the worker; going through
            // installedVoices() would wait for itself. An identifier that matches nothing leaves
            // the name empty, which selects the default voice.
            for (const auto& voice : runtime.listVoices()) {
                if (voice.identifier == *utterance.voiceIdentifier) voiceName = voice.name;
            }
        }
        const double outRate = m_engine.output().sampleRate();
        StreamingResampler resampler(runtime.sampleRate(), outRate);
        EspeakRuntime::SynthesisRequest request{utterance.text, voiceName,
                                                wordsPerMinuteForRate(utterance.rate),
                                                pitchForMultiplier(utterance.pitchMultiplier)};
        // Each chunk plays as soon as it is made; only the last one reports the end.
        runtime.synthesize(request, superseded,
                           [&](const std::int16_t* samples, std::size_t count) {
                               scheduleFrames(resampler.push(samples, count), generation, {});
                           });
        std::vector<float> tail = resampler.finish();
        // A delay of 0.5 s at 44100 Hz adds 22050 silent frames; a negative delay counts as none.
        const auto pauseFrames =
            static_cast<std::size_t>(std::max(0.0, utterance.postUtteranceDelay) * outRate);
        // Even an utterance with no sound and no pause plays one silent frame, so that
        // it still reports its end.
        tail.resize(tail.size() + std::max<std::size_t>(pauseFrames, 1), 0.0f);
        const std::uint64_t id = utterance.id;
        scheduleFrames(tail, generation, [this, id, generation] { onPlayed(id, generation); });
    });
}

void EspeakSpeechSynthesizer::scheduleFrames(const std::vector<float>& frames,
                                             std::uint64_t generation,
                                             PlayerNode::Completion completion) {
    // A small chunk may not complete any output frame yet.
    if (frames.empty()) return;
    auto buffer =
        AudioBuffer::create(AudioFormat{m_engine.output().sampleRate(), 2}, frames.size());
    // When a buffer of the full length cannot be made, a single frame takes its place, so that the
    // completion still has a buffer to go with.
    if (!buffer) buffer = AudioBuffer::create(AudioFormat{m_engine.output().sampleRate(), 2}, 1);
    if (buffer->frameLength() == frames.size()) {
        std::copy(frames.begin(), frames.end(), buffer->channelData(0));
        std::copy(frames.begin(), frames.end(), buffer->channelData(1));
    }
    // Started outside the lock: a restarting output joins its render thread, which may be
    // waiting for that lock in onPlayed.
    m_engine.start();
    std::lock_guard lock(m_mutex);
    // Checked under the same lock that stopSpeakingImmediately() holds, so nothing stale can be
    // queued after the node was stopped.
    if (m_generation != generation) return;
    m_node->scheduleBuffer(buffer, false, std::move(completion));
    m_node->play();
}

void EspeakSpeechSynthesizer::onPlayed(std::uint64_t utteranceId, std::uint64_t generation) {
    {
        std::lock_guard lock(m_mutex);
        if (m_generation != generation) return;
        if (m_pending > 0) --m_pending;
    }
    // m_mutex is already released, so the handler may call speak() or isSpeaking(). Holding
    // m_handlerMutex makes setFinishedHandler() wait for a running handler, which therefore must
    // not replace itself from within.
    std::lock_guard handlerLock(m_handlerMutex);
    if (m_handler) m_handler(utteranceId);
}

bool EspeakSpeechSynthesizer::isSpeaking() const {
    std::lock_guard lock(m_mutex);
    return m_pending > 0;
}

void EspeakSpeechSynthesizer::stopSpeakingImmediately() {
    std::lock_guard lock(m_mutex);
    // Raised before the node stops, so a completion that still arrives is ignored by onPlayed()
    // and cannot lower the reset count.
    ++m_generation;
    m_pending = 0;
    m_node->stop();
}

void EspeakSpeechSynthesizer::setFinishedHandler(FinishedHandler handler) {
    std::lock_guard handlerLock(m_handlerMutex);
    m_handler = std::move(handler);
}

}  // namespace zorv::audio
