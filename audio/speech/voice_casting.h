#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/app_language.h"
#include "model/book_record.h"
#include "speech/system_voice.h"

namespace zorv::audio {

// The voice, pitch and rate one cast member speaks with.
struct CastVoiceAssignment {
    std::string speakerName;
    std::string voiceIdentifier;
    std::string voiceDisplayName;
    bool isEnhancedOrPremium = false;
    float pitchMultiplier = 1.0f;
    float rate = 0.5f;

    bool operator==(const CastVoiceAssignment&) const = default;
};

// Describes a provider of speech voices; informational only.
class LocalNeuralTTSAdapter {
public:
    virtual ~LocalNeuralTTSAdapter() = default;
    virtual std::string adapterIdentifier() const = 0;
    virtual std::string licenseSPDX() const = 0;
    virtual bool isAvailableOffline() const = 0;
};

// The system voices as the studio names them.
class AppleLocalNeuralTTSAdapter : public LocalNeuralTTSAdapter {
public:
    std::string adapterIdentifier() const override { return "apple-local-neural-voices"; }
    std::string licenseSPDX() const override { return "Apple-System"; }
    bool isAvailableOffline() const override { return true; }
};

// Premium before enhanced before the rest; within a rank, display names in code-point
// order of their canonical form.
bool voiceOrderPrecedes(const SystemVoice& a, const SystemVoice& b);

inline constexpr float kMinCastPitch = 0.75f;
inline constexpr float kMaxCastPitch = 1.3f;
inline constexpr float kMinCastRateFactor = 0.84f;
inline constexpr float kMaxCastRateFactor = 1.12f;

// Gives every cast member a voice of the language, best first and in turn when the cast
// outnumbers the voices; keyed by the member's name (a later namesake replaces an earlier).
std::map<std::string, CastVoiceAssignment> castVoices(const BookRecord& book, AppLanguage language,
                                                      const std::vector<SystemVoice>& voices,
                                                      float defaultSpeechRate);

// Best voice and count: "Name (N)", or the bare count without enhanced or premium voices.
std::string neuralVoiceSummaryFor(const std::vector<SystemVoice>& voices,
                                  const std::vector<SystemVoice>& enhancedOrPremium);

}  // namespace zorv::audio
