#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "speech/system_voice.h"

namespace zorv::audio {

// One text to speak. `rate` is on the 0...1 scale whose default is defaultSpeechRate();
// `pitchMultiplier` 1 is the voice's own pitch.
struct SpeechUtterance {
    std::uint64_t id = 0;
    std::string text;
    // None: the synthesizer's default voice.
    std::optional<std::string> voiceIdentifier;
    float pitchMultiplier = 1.0f;
    float rate = 0.5f;
    // Silence after the speech, counted before the utterance reports finished.
    double postUtteranceDelay = 0.0;
};

// The speech voices of the system. Utterances are spoken in the order given; each that is
// spoken to its end (its trailing pause included) reports its id to the finished handler,
// on a thread of the synthesizer's choosing. Stopped utterances never report.
class ISpeechSynthesizer {
public:
    using FinishedHandler = std::function<void(std::uint64_t utteranceId)>;

    virtual ~ISpeechSynthesizer() = default;

    // The installed voices; may take a while, callable from any thread.
    virtual std::vector<SystemVoice> installedVoices() = 0;
    // The voice the system picks for a language code such as "es-ES", if any.
    virtual std::optional<SystemVoice> voiceForLanguage(const std::string& languageCode) = 0;
    virtual float defaultSpeechRate() const { return 0.5f; }

    virtual void speak(const SpeechUtterance& utterance) = 0;
    virtual bool isSpeaking() const = 0;
    // Ends the current utterance at once and drops the queued ones.
    virtual void stopSpeakingImmediately() = 0;
    // Replaces the handler; once it returns, the previous handler is no longer running
    // and is never called again.
    virtual void setFinishedHandler(FinishedHandler handler) = 0;
};

// The language-code lookup shared by the synthesizers: the exact code, else the bare
// language ("es" for "es-ES"), else any regional variant of it. Codes compare
// case-insensitively, "_" and "-" alike.
std::optional<SystemVoice> pickVoiceForLanguage(const std::vector<SystemVoice>& voices,
                                                const std::string& languageCode);

}  // namespace zorv::audio
