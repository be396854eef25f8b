#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/audio_engine.h"
#include "output/iAudioOutput.h"
#include "speech/iSpeechSynthesizer.h"

namespace zorv::audio {

// The system voices: espeak-ng renders each utterance to samples on its worker thread,
// and the samples play through a mixer of our own on the given output. An utterance
// reports finished when its last sample (and its trailing pause) has been played, so a
// silent clock output still paces the theater in real time.
class EspeakSpeechSynthesizer : public ISpeechSynthesizer {
public:
    explicit EspeakSpeechSynthesizer(std::unique_ptr<IAudioOutput> output);
    ~EspeakSpeechSynthesizer() override;

    std::vector<SystemVoice> installedVoices() override;
    std::optional<SystemVoice> voiceForLanguage(const std::string& languageCode) override;
    void speak(const SpeechUtterance& utterance) override;
    bool isSpeaking() const override;
    void stopSpeakingImmediately() override;
    void setFinishedHandler(FinishedHandler handler) override;

    // Words per minute and espeak pitch (0...100) for an utterance's rate and pitch.
    static int wordsPerMinuteForRate(float rate);
    static int pitchForMultiplier(float multiplier);

private:
    void scheduleFrames(const std::vector<float>& frames, std::uint64_t generation,
                        PlayerNode::Completion completion);
    void onPlayed(std::uint64_t utteranceId, std::uint64_t generation);

    AudioEngine m_engine;
    std::shared_ptr<PlayerNode> m_node;

    mutable std::mutex m_mutex;
    std::uint64_t m_generation = 0;
    int m_pending = 0;

    std::mutex m_handlerMutex;
    FinishedHandler m_handler;
};

}  // namespace zorv::audio
