#pragma once

#include <string>

namespace zorv::audio {

// Quality tier of an installed voice. espeak-ng has no tiers: all its voices are default.
enum class VoiceQuality { defaultQuality, enhanced, premium };

// One installed speech voice, as the casting rules use it.
struct SystemVoice {
    std::string identifier;
    std::string name;
    // BCP 47-style code as the voice reports it ("es", "en-us", "es-419").
    std::string language;
    VoiceQuality quality = VoiceQuality::defaultQuality;

    bool operator==(const SystemVoice&) const = default;
};

}  // namespace zorv::audio
