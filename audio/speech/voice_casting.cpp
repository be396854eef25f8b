/*
 * Assigns a speech voice to each cast member and builds a short label for the installed voices.
 * castVoices() keeps the voices of the book's language, sorts them by quality and then name, and
 * deals them out in cast order. Names are compared in normalised form, so an accented letter sorts
 * the same whether stored as one code point or two.
 */
#include "speech/voice_casting.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "text/ascii.h"

namespace zorv::audio {

namespace {

// Callers compare against 2, which takes in enhanced and premium. The return after the switch
// covers values outside the enum.
int rank(VoiceQuality quality) {
    switch (quality) {
        case VoiceQuality::premium:
            return 3;
        case VoiceQuality::enhanced:
            return 2;
        case VoiceQuality::defaultQuality:
            return 0;
    }
    return 0;
}

// NFC of a UTF-8 text; text ICU cannot normalise is compared as it is.
std::string canonicalForm(const std::string& text) {
    // ICU calls do nothing when handed a failed status, so it has to start as success.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc) return text;
    const icu::UnicodeString composed = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status)) return text;
    std::string out;
    composed.toUTF8String(out);
    return out;
}

}  // namespace

// A strict ordering, as sorting requires: two voices of equal quality and name precede each other
// in neither direction, and the stable sort then keeps their listed order.
bool voiceOrderPrecedes(const SystemVoice& a, const SystemVoice& b) {
    const bool aPremium = a.quality == VoiceQuality::premium;
    const bool bPremium = b.quality == VoiceQuality::premium;
    if (aPremium != bPremium) return aPremium;
    const bool aEnhanced = a.quality == VoiceQuality::enhanced;
    const bool bEnhanced = b.quality == VoiceQuality::enhanced;
    if (aEnhanced != bEnhanced) return aEnhanced;
    // UTF-8 byte order is code-point order; comparing the canonical forms makes
    // equivalent spellings equal.
    return canonicalForm(a.name) < canonicalForm(b.name);
}

std::map<std::string, CastVoiceAssignment> castVoices(const BookRecord& book, AppLanguage language,
                                                      const std::vector<SystemVoice>& voices,
                                                      float defaultSpeechRate) {
    const bool english = language == AppLanguage::english;
    const std::string prefix = english ? "en" : "es";
    std::vector<SystemVoice> candidates;
    for (const auto& voice : voices) {
        // Lowercasing first lets "en-US", "EN-gb" and plain "en" all match.
        if (text::asciiLowercased(voice.language).rfind(prefix, 0) == 0)
            candidates.push_back(voice);
    }
    std::stable_sort(candidates.begin(), candidates.end(), voiceOrderPrecedes);

    std::map<std::string, CastVoiceAssignment> assignments;
    for (std::size_t i = 0; i < book.cast.size(); ++i) {
        const auto& member = book.cast[i];
        CastVoiceAssignment assignment;
        assignment.speakerName = member.name;
        if (!candidates.empty()) {
            // Voices repeat when the cast is larger: with three candidates, five members get
            // voices 0, 1, 2, 0 and 1.
            const auto& voice = candidates[i % candidates.size()];
            assignment.voiceIdentifier = voice.identifier;
            assignment.voiceDisplayName = voice.name;
            assignment.isEnhancedOrPremium = rank(voice.quality) >= 2;
        } else {
            // With no matching voice, a language code stands in as the identifier, so each member
            // still gets a complete assignment.
            assignment.voiceIdentifier = english ? "en-US" : "es-ES";
            assignment.voiceDisplayName = english ? "Local Studio Voice" : "Voz Local de Estudio";
            assignment.isEnhancedOrPremium = false;
        }
        assignment.pitchMultiplier =
            std::clamp(static_cast<float>(member.pitchMultiplier), kMinCastPitch, kMaxCastPitch);
        // Only the member's factor is limited, not the product: a base rate of 0.5 with factor 1
        // stays 0.5.
        assignment.rate = defaultSpeechRate * std::clamp(static_cast<float>(member.rateMultiplier),
                                                         kMinCastRateFactor, kMaxCastRateFactor);
        // Members sharing a name share one entry, and the later one replaces the earlier, though
        // both took a turn in the dealing.
        assignments[member.name] = std::move(assignment);
    }
    return assignments;
}

std::string neuralVoiceSummaryFor(const std::vector<SystemVoice>& voices,
                                  const std::vector<SystemVoice>& enhancedOrPremium) {
    const std::string count = std::to_string(voices.size());
    if (enhancedOrPremium.empty()) return count;
    // Names the first voice in the order the caller gave; a voice called "Ana" among twelve
    // installed reads "Ana (12)".
    return enhancedOrPremium.front().name + " (" + count + ")";
}

}  // namespace zorv::audio
