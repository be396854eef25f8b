/*
 * Chooses a voice for a language tag in three passes over the list, from the exact tag to the bare
 * primary language to a regional form of it, so a closer match wins over an earlier position and
 * list order decides only within a pass.
 */
#include "speech/iSpeechSynthesizer.h"
#include "text/ascii.h"

namespace zorv::audio {

namespace {
std::string normalisedCode(const std::string& code) {
    std::string out;
    out.reserve(code.size());
    for (char c : code) {
        out.push_back(c == '_' ? '-' : text::asciiLower(c));
    }
    return out;
}
}  // namespace

std::optional<SystemVoice> pickVoiceForLanguage(const std::vector<SystemVoice>& voices,
                                                const std::string& languageCode) {
    const std::string wanted = normalisedCode(languageCode);
    if (wanted.empty()) return std::nullopt;
    const std::string primary = wanted.substr(0, wanted.find('-'));
    for (const auto& voice : voices) {
        if (normalisedCode(voice.language) == wanted) return voice;
    }
    for (const auto& voice : voices) {
        if (normalisedCode(voice.language) == primary) return voice;
    }
    // The hyphen keeps "es" from matching a longer code such as "est".
    for (const auto& voice : voices) {
        if (normalisedCode(voice.language).rfind(primary + "-", 0) == 0) return voice;
    }
    return std::nullopt;
}

}  // namespace zorv::audio
