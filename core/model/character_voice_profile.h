/*
 * Plain record for one cast member, whose timbre hint and traits are stored in Spanish and English
 * and picked by language.
 */
#pragma once

#include <string>

#include "model/app_language.h"
#include "model/enums.h"

namespace zorv {

// One member of a book's cast.
struct CharacterVoiceProfile {
    std::string id;
    std::string name;
    SpeakerRole role;
    std::string voiceTintHex;
    // Neither multiplier has a default, so a plain declaration without braces leaves both values
    // indeterminate.
    float pitchMultiplier;
    float rateMultiplier;
    std::string timbreHintES;
    std::string timbreHintEN;
    std::string traitsES;
    std::string traitsEN;

    const std::string& timbreHint(AppLanguage language) const {
        return language == AppLanguage::english ? timbreHintEN : timbreHintES;
    }
    const std::string& traits(AppLanguage language) const {
        return language == AppLanguage::english ? traitsEN : traitsES;
    }

    friend bool operator==(const CharacterVoiceProfile& a, const CharacterVoiceProfile& b);
};

}  // namespace zorv
