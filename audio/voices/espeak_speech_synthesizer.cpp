/*
 * Speaks utterances in two stages: the shared espeak worker synthesizes mono samples, then a
 * player node plays them, resampled to the output's rate with the pause appended as extra frames.
 * speak() only posts the work, and the end of playback comes back through onPlayed() to the
 * finished handler. A generation number links the stages: stopping raises it, and each later step
 * compares it with the number taken in speak() and gives up if they differ. One mutex guards that
 * number, the pending count and the scheduling, another the handler.
 */
#include "voices/espeak_speech_synthesizer.h"

#include <algorithm>
#include <cmath>

#include "voices/espeak_runtime.h"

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

// Rate 0.5 is the normal speed of 175 words; 1.0 gives 350, and 0.1 would give 35 but is raised to
// 80.
int EspeakSpeechSynthesizer::wordsPerMinuteForRate(float rate) {
    const double scaled = kNormalWordsPerMinute * static_cast<double>(rate) / 0.5;
    return std::clamp(static_cast<int>(std::lround(scaled)), kMinWordsPerMinute, kMaxWordsPerMinute);
}

// Multiplier 1 maps to the middle value 50, 1.3 to 65 and 0.75 to 38 (37.5 rounded up); from 2
// upwards the result stays at 100.
int EspeakSpeechSynthesizer::pitchForMultiplier(float multiplier) {
    return std::clamp(static_cast<int>(std::lround(50.0 * static_cast<double>(multiplier))), 0, 100);
}

// Blocks until the worker gets to this task, which waits behind syntheses posted earlier. It must
// not be called from the worker itself.
std::vector<SystemVoice> EspeakSpeechSynthesizer::installedVoices() {
    auto& runtime = EspeakRuntime::instance();
    return runtime.call([&runtime] { return runtime.listVoices(); });
}

std::optional<SystemVoice> EspeakSpeechSynthesizer::voiceForLanguage(const std::string& languageCode) {
    return pickVoiceForLanguage(installedVoices(), languageCode);
}

void EspeakSpeechSynthesizer::speak(const SpeechUtterance& utterance) {
    std::uint64_t generation;
    {
        std::lock_guard lock(m_mutex);
        generation = m_generation;
        // Counted at posting time, so isSpeaking() is true while synthesis is still waiting or
        // running. A superseded task need not count down, because the stop has already reset the
        // count.
        ++m_pending;
    }
    auto& runtime = EspeakRuntime::instance();
    runtime.post([this, utterance, generation, &runtime] {
        auto superseded = [this, generation] {
            std::lock_guard lock(m_mutex);
            return m_generation != generation;
        };
        if (superseded()) return;
        std::string voiceName;
        if (utterance.voiceIdentifier) {
            // Asks the runtime directly because this code already runs on the worker;
            // installedVoices() would wait for a task that cannot start before this one ends. An
            // unknown identifier leaves the name empty, which selects the default voice.
            for (const auto& voice : runtime.listVoices()) {
                if (voice.identifier == *utterance.voiceIdentifier) voiceName = voice.name;
            }
        }
        EspeakRuntime::SynthesisRequest request{utterance.text, voiceName,
                                                wordsPerMinuteForRate(utterance.rate),
                                                pitchForMultiplier(utterance.pitchMultiplier)};
        const auto samples = runtime.synthesize(request, superseded);
        if (superseded()) return;
        scheduleSamples(utterance, generation, samples, runtime.sampleRate());
    });
}

void EspeakSpeechSynthesizer::scheduleSamples(const SpeechUtterance& utterance,
                                              std::uint64_t generation,
                                              const std::vector<std::int16_t>& samples,
                                              int sampleRate) {
    const double outRate = m_engine.output().sampleRate();
    // From 22,050 to 44,100 Hz the ratio is 2, so 1,000 samples become 2,000 frames and a 0.25 s
    // pause adds 11,025. An unknown sample rate of 0 gives ratio 1 instead of a division by zero.
    const double ratio = sampleRate > 0 ? outRate / sampleRate : 1.0;
    const auto speechFrames = static_cast<std::size_t>(std::floor(samples.size() * ratio));
    const auto pauseFrames =
        static_cast<std::size_t>(std::max(0.0, utterance.postUtteranceDelay) * outRate);
    auto buffer = AudioBuffer::create(AudioFormat{outRate, 2}, speechFrames + pauseFrames);
    if (buffer) {
        float* left = buffer->channelData(0);
        float* right = buffer->channelData(1);
        // Linear interpolation up to the mixer's rate (22,050 Hz to 44,100 Hz here).
        for (std::size_t i = 0; i < speechFrames; ++i) {
            const double source = static_cast<double>(i) / ratio;
            const auto index = static_cast<std::size_t>(source);
            const double fraction = source - static_cast<double>(index);
            // Output frame 3 at ratio 2 lies at source 1.5, halfway between samples 1 and 2. The
            // last frames would read past the end and repeat the final sample instead. With no
            // samples the loop does not run, so size() - 1 cannot wrap.
            const double a = samples[std::min(index, samples.size() - 1)];
            const double b = samples[std::min(index + 1, samples.size() - 1)];
            const auto value = static_cast<float>((a + (b - a) * fraction) / 32768.0);
            left[i] = value;
            right[i] = value;
        }
    } else {
        // A buffer that cannot be made is played as a single silent frame, so the
        // utterance still reports its end.
        buffer = AudioBuffer::create(AudioFormat{outRate, 2}, 1);
    }
    // Started outside the lock: a restarting output joins its render thread, which may be
    // waiting for that lock in onPlayed.
    m_engine.start();
    std::lock_guard lock(m_mutex);
    // Checked again because a stop may have come during the resampling. The lock is held through
    // play(), so a stop falls either before this check or after the buffer is scheduled, where it
    // reaches the node.
    if (m_generation != generation) return;
    const std::uint64_t id = utterance.id;
    m_node->scheduleBuffer(buffer, false, [this, id, generation] { onPlayed(id, generation); });
    m_node->play();
}

void EspeakSpeechSynthesizer::onPlayed(std::uint64_t utteranceId, std::uint64_t generation) {
    {
        std::lock_guard lock(m_mutex);
        // Drops the callback of a buffer that was stopped, so only speech of the current
        // generation is reported.
        if (m_generation != generation) return;
        if (m_pending > 0) --m_pending;
    }
    // The state mutex is already released here, so the handler may call speak() or isSpeaking().
    std::lock_guard handlerLock(m_handlerMutex);
    if (m_handler) m_handler(utteranceId);
}

bool EspeakSpeechSynthesizer::isSpeaking() const {
    std::lock_guard lock(m_mutex);
    return m_pending > 0;
}

void EspeakSpeechSynthesizer::stopSpeakingImmediately() {
    std::lock_guard lock(m_mutex);
    ++m_generation;
    m_pending = 0;
    m_node->stop();
}

void EspeakSpeechSynthesizer::setFinishedHandler(FinishedHandler handler) {
    // Waits for a report in progress, since onPlayed() holds this mutex while it calls the
    // handler. Once this returns, the old handler is no longer running and will not be called
    // again.
    std::lock_guard handlerLock(m_handlerMutex);
    m_handler = std::move(handler);
}

}  // namespace zorv::audio
