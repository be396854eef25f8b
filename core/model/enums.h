#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include "model/app_language.h"
#include "model/enum_support.h"

// The closed vocabularies of the shared model. Each case has a fixed raw value
// (stored in the database and in JSON) distinct from its presentation texts.
namespace zorv {

// Where a book came from.
enum class BookSourceFormat { bundledClassic, epub, pdf, text, markdown };
// The four synthesised ambient beds.
enum class AmbientSoundscape { nightRain, steamPlatform, studyFireplace, cosmicObservatory };
// The six synthesised one-shot effects.
enum class FoleyCue {
    mechanicalClock,
    wetFootsteps,
    steamWhistle,
    distantThunder,
    pageTurn,
    labPulse
};
// Who speaks a beat, or what a cast member is.
enum class SpeakerRole { narrator, character };
// How the dialogue engine answers.
enum class DialogueMode { protagonistSpoilerSafe, deepAuthorCollection };

std::string_view rawValue(BookSourceFormat value);
std::string_view rawValue(AmbientSoundscape value);
std::string_view rawValue(FoleyCue value);
std::string_view rawValue(SpeakerRole value);
std::string_view rawValue(DialogueMode value);

// Identity of the identifiable enumerations: the raw value.
std::string_view id(AmbientSoundscape value);
std::string_view id(FoleyCue value);
std::string_view id(DialogueMode value);

// The short upper-case badge of a format, the same in both languages.
std::string_view badgeLabel(BookSourceFormat value);

// Names of the system symbol images shown on buttons and chips.
std::string_view symbolName(AmbientSoundscape value);
std::string_view symbolName(FoleyCue value);

std::string_view title(AmbientSoundscape value, AppLanguage language);
std::string_view label(FoleyCue value, AppLanguage language);
std::string_view label(DialogueMode value, AppLanguage language);

namespace detail {
template <>
struct EnumCases<BookSourceFormat> {
    static constexpr std::array values{BookSourceFormat::bundledClassic, BookSourceFormat::epub,
                                       BookSourceFormat::pdf, BookSourceFormat::text,
                                       BookSourceFormat::markdown};
};
template <>
struct EnumCases<AmbientSoundscape> {
    static constexpr std::array values{
        AmbientSoundscape::nightRain, AmbientSoundscape::steamPlatform,
        AmbientSoundscape::studyFireplace, AmbientSoundscape::cosmicObservatory};
};
template <>
struct EnumCases<FoleyCue> {
    static constexpr std::array values{FoleyCue::mechanicalClock, FoleyCue::wetFootsteps,
                                       FoleyCue::steamWhistle,    FoleyCue::distantThunder,
                                       FoleyCue::pageTurn,        FoleyCue::labPulse};
};
template <>
struct EnumCases<SpeakerRole> {
    static constexpr std::array values{SpeakerRole::narrator, SpeakerRole::character};
};
template <>
struct EnumCases<DialogueMode> {
    static constexpr std::array values{DialogueMode::protagonistSpoilerSafe,
                                       DialogueMode::deepAuthorCollection};
};
}  // namespace detail

// SpeakerRole is deliberately not iterable.
template <>
const std::vector<BookSourceFormat>& allCases<BookSourceFormat>();
template <>
const std::vector<AmbientSoundscape>& allCases<AmbientSoundscape>();
template <>
const std::vector<FoleyCue>& allCases<FoleyCue>();
template <>
const std::vector<DialogueMode>& allCases<DialogueMode>();

namespace detail {
// A case hashes exactly like its raw value text.
template <class E>
struct RawValueHash {
    std::size_t operator()(E value) const noexcept {
        return std::hash<std::string_view>{}(rawValue(value));
    }
};
}  // namespace detail

}  // namespace zorv

template <>
struct std::hash<zorv::BookSourceFormat> : zorv::detail::RawValueHash<zorv::BookSourceFormat> {};
template <>
struct std::hash<zorv::AmbientSoundscape> : zorv::detail::RawValueHash<zorv::AmbientSoundscape> {};
template <>
struct std::hash<zorv::FoleyCue> : zorv::detail::RawValueHash<zorv::FoleyCue> {};
template <>
struct std::hash<zorv::SpeakerRole> : zorv::detail::RawValueHash<zorv::SpeakerRole> {};
template <>
struct std::hash<zorv::DialogueMode> : zorv::detail::RawValueHash<zorv::DialogueMode> {};
