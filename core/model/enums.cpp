/*
 * Supplies the raw values, badges, symbol names and bilingual labels of the enumerations from
 * constant tables. A lookup casts the enumerator to its position and reads that row, so each table
 * must keep its rows in the declaration order of its enum, which the compiler does not check.
 * fromRawValue rests on the same tables, since it compares a text with rawValue of each case. The
 * returned views point at string literals and stay valid for the whole run.
 */
#include "model/enums.h"

#include <cstddef>

namespace zorv {
namespace {

struct FormatTexts {
    std::string_view raw, badge;
};
constexpr FormatTexts kFormats[] = {
    {"classic", "CLÁSICO"}, {"epub", "EPUB"}, {"pdf", "PDF"}, {"txt", "TXT"}, {"md", "MD"},
};

struct PresentedTexts {
    std::string_view raw, symbol, es, en;
};
constexpr PresentedTexts kSoundscapes[] = {
    {"night_rain", "cloud.rain.fill", "Lluvia nocturna", "Night rain"},
    {"steam_platform", "tram.fill", "Andén de vapor", "Steam platform"},
    {"study_fireplace", "flame.fill", "Chimenea y estudio", "Study fireplace"},
    {"cosmic_observatory", "sparkles", "Observatorio espacial", "Cosmic observatory"},
};
constexpr PresentedTexts kCues[] = {
    {"mechanical_clock", "clock.fill", "Reloj", "Clock"},
    {"wet_footsteps", "figure.walk", "Pasos", "Steps"},
    {"steam_whistle", "train.side.front.car", "Tren", "Train"},
    {"distant_thunder", "cloud.bolt.fill", "Trueno", "Thunder"},
    {"page_turn", "book.pages.fill", "Página", "Page"},
    {"lab_pulse", "waveform.path.ecg", "Pulso", "Pulse"},
};
// The symbol column stays empty because symbolName has no overload for DialogueMode.
constexpr PresentedTexts kModes[] = {
    {"protagonist", "", "Protagonista (Sin Spoiler)", "Protagonist (No Spoilers)"},
    {"author", "", "Autor Profundo (Tesis y Colección)", "Deep Author (Thesis & Collection)"},
};
constexpr std::string_view kRoles[] = {"narrator", "character"};

// The value must be a declared enumerator, as the result indexes a table directly:
// FoleyCue::steamWhistle gives 2, the "Train" row.
template <class E>
constexpr std::size_t at(E value) {
    return static_cast<std::size_t>(value);
}

std::string_view pick(const PresentedTexts& texts, AppLanguage language) {
    return language == AppLanguage::english ? texts.en : texts.es;
}

template <class E>
const std::vector<E>& casesOf() {
    // Built on the first call, one vector per enumeration, and shared by later calls, so allCases
    // can return a reference. The language runs this initialisation once even when threads race to
    // it.
    static const std::vector<E> cases(detail::EnumCases<E>::values.begin(),
                                      detail::EnumCases<E>::values.end());
    return cases;
}

}  // namespace

std::string_view rawValue(BookSourceFormat value) { return kFormats[at(value)].raw; }
std::string_view rawValue(AmbientSoundscape value) { return kSoundscapes[at(value)].raw; }
std::string_view rawValue(FoleyCue value) { return kCues[at(value)].raw; }
std::string_view rawValue(SpeakerRole value) { return kRoles[at(value)]; }
std::string_view rawValue(DialogueMode value) { return kModes[at(value)].raw; }

std::string_view id(AmbientSoundscape value) { return rawValue(value); }
std::string_view id(FoleyCue value) { return rawValue(value); }
std::string_view id(DialogueMode value) { return rawValue(value); }

std::string_view badgeLabel(BookSourceFormat value) { return kFormats[at(value)].badge; }

std::string_view symbolName(AmbientSoundscape value) { return kSoundscapes[at(value)].symbol; }
std::string_view symbolName(FoleyCue value) { return kCues[at(value)].symbol; }

std::string_view title(AmbientSoundscape value, AppLanguage language) {
    return pick(kSoundscapes[at(value)], language);
}
std::string_view label(FoleyCue value, AppLanguage language) {
    return pick(kCues[at(value)], language);
}
std::string_view label(DialogueMode value, AppLanguage language) {
    return pick(kModes[at(value)], language);
}

// The general allCases template has no body, so another iterable enumeration needs a
// specialisation here and its declaration in enums.h.
template <>
const std::vector<BookSourceFormat>& allCases<BookSourceFormat>() {
    return casesOf<BookSourceFormat>();
}
template <>
const std::vector<AmbientSoundscape>& allCases<AmbientSoundscape>() {
    return casesOf<AmbientSoundscape>();
}
template <>
const std::vector<FoleyCue>& allCases<FoleyCue>() {
    return casesOf<FoleyCue>();
}
template <>
const std::vector<DialogueMode>& allCases<DialogueMode>() {
    return casesOf<DialogueMode>();
}

}  // namespace zorv
