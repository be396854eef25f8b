/*
 * Pins the fixed strings attached to the model's enumerations: raw values, symbols, and Spanish
 * and English labels. The larger tables list their rows in the order of allCases, and a loop
 * compares each case with its row and then looks the case up again from its raw value. Reordering
 * cases, or changing a string on one side only, therefore fails here. The later tests cover what
 * raw lookup must refuse and how cases hash.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "model/app_language.h"
#include "model/enums.h"
#include "model/l10n.h"

namespace zorv {
namespace {

// The id of a language is its raw value, while the label and the speech locale are separate
// strings: "en", "EN" and "en-US" all belong to English.
TEST(AppLanguageTest, TableValues) {
    EXPECT_EQ(rawValue(AppLanguage::spanish), "es");
    EXPECT_EQ(rawValue(AppLanguage::english), "en");
    EXPECT_EQ(id(AppLanguage::english), "en");
    EXPECT_EQ(shortLabel(AppLanguage::spanish), "ES");
    EXPECT_EQ(shortLabel(AppLanguage::english), "EN");
    EXPECT_EQ(speechLocaleIdentifier(AppLanguage::spanish), "es-ES");
    EXPECT_EQ(speechLocaleIdentifier(AppLanguage::english), "en-US");
    EXPECT_EQ(allCases<AppLanguage>(), (std::vector{AppLanguage::spanish, AppLanguage::english}));
}

TEST(AppLanguageTest, L10nPicksEnglishOnlyForEnglishAndNeverFallsBack) {
    EXPECT_EQ(L10n::s("Reloj", "Clock", AppLanguage::spanish), "Reloj");
    EXPECT_EQ(L10n::s("Reloj", "Clock", AppLanguage::english), "Clock");
    // An empty English text is returned as it is, so a missing translation shows up as blank
    // rather than as Spanish.
    EXPECT_EQ(L10n::s("Reloj", "", AppLanguage::english), "");
    // Surrounding spaces are kept; the function only chooses and does not tidy.
    EXPECT_EQ(L10n::s(" a ", "b", AppLanguage::spanish), " a ");
}

// One row of an expected table. The views point at string literals, which live as long as the
// program, so copying a row is harmless.
struct PresentedCase {
    std::string_view raw, symbol, es, en;
};

TEST(ModelEnumsTest, SoundscapeTable) {
    const PresentedCase expected[] = {
        {"night_rain", "cloud.rain.fill", "Lluvia nocturna", "Night rain"},
        {"steam_platform", "tram.fill", "Andén de vapor", "Steam platform"},
        {"study_fireplace", "flame.fill", "Chimenea y estudio", "Study fireplace"},
        {"cosmic_observatory", "sparkles", "Observatorio espacial", "Cosmic observatory"},
    };
    const auto& cases = allCases<AmbientSoundscape>();
    // This has to stop the test on a mismatch, because the loop uses the index of cases to read
    // expected as well.
    ASSERT_EQ(cases.size(), std::size(expected));
    EXPECT_EQ(cases.front(), AmbientSoundscape::nightRain);
    EXPECT_EQ(cases.back(), AmbientSoundscape::cosmicObservatory);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(expected[i].raw);
        EXPECT_EQ(rawValue(cases[i]), expected[i].raw);
        EXPECT_EQ(id(cases[i]), expected[i].raw);
        EXPECT_EQ(symbolName(cases[i]), expected[i].symbol);
        EXPECT_EQ(title(cases[i], AppLanguage::spanish), expected[i].es);
        EXPECT_EQ(title(cases[i], AppLanguage::english), expected[i].en);
        // The lookup can come back empty, and an empty result equals no case, so this checks both
        // that the value is found and that it is the right one.
        EXPECT_EQ(fromRawValue<AmbientSoundscape>(expected[i].raw), cases[i]);
    }
}

// Works like the soundscape table, but the shown text comes from label instead of title.
TEST(ModelEnumsTest, FoleyCueTable) {
    const PresentedCase expected[] = {
        {"mechanical_clock", "clock.fill", "Reloj", "Clock"},
        {"wet_footsteps", "figure.walk", "Pasos", "Steps"},
        {"steam_whistle", "train.side.front.car", "Tren", "Train"},
        {"distant_thunder", "cloud.bolt.fill", "Trueno", "Thunder"},
        {"page_turn", "book.pages.fill", "Página", "Page"},
        {"lab_pulse", "waveform.path.ecg", "Pulso", "Pulse"},
    };
    const auto& cases = allCases<FoleyCue>();
    ASSERT_EQ(cases.size(), std::size(expected));
    EXPECT_EQ(cases.front(), FoleyCue::mechanicalClock);
    EXPECT_EQ(cases.back(), FoleyCue::labPulse);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(expected[i].raw);
        EXPECT_EQ(rawValue(cases[i]), expected[i].raw);
        EXPECT_EQ(symbolName(cases[i]), expected[i].symbol);
        EXPECT_EQ(label(cases[i], AppLanguage::spanish), expected[i].es);
        EXPECT_EQ(label(cases[i], AppLanguage::english), expected[i].en);
        EXPECT_EQ(fromRawValue<FoleyCue>(expected[i].raw), cases[i]);
    }
}

TEST(ModelEnumsTest, FormatRoleAndModeTables) {
    // Raw value and badge for each format. The raw value can differ from the case name:
    // bundledClassic is "classic" and markdown is "md". The badge takes no language.
    const std::pair<std::string_view, std::string_view> formats[] = {
        {"classic", "CLÁSICO"}, {"epub", "EPUB"}, {"pdf", "PDF"}, {"txt", "TXT"}, {"md", "MD"}};
    const auto& formatCases = allCases<BookSourceFormat>();
    ASSERT_EQ(formatCases.size(), std::size(formats));
    for (std::size_t i = 0; i < formatCases.size(); ++i) {
        EXPECT_EQ(rawValue(formatCases[i]), formats[i].first);
        EXPECT_EQ(badgeLabel(formatCases[i]), formats[i].second);
        EXPECT_EQ(fromRawValue<BookSourceFormat>(formats[i].first), formatCases[i]);
    }
    EXPECT_EQ(formatCases.front(), BookSourceFormat::bundledClassic);
    EXPECT_EQ(formatCases.back(), BookSourceFormat::markdown);

    EXPECT_EQ(rawValue(SpeakerRole::narrator), "narrator");
    EXPECT_EQ(rawValue(SpeakerRole::character), "character");
    EXPECT_EQ(fromRawValue<SpeakerRole>("character"), SpeakerRole::character);

    EXPECT_EQ(allCases<DialogueMode>(), (std::vector{DialogueMode::protagonistSpoilerSafe,
                                                     DialogueMode::deepAuthorCollection}));
    EXPECT_EQ(rawValue(DialogueMode::protagonistSpoilerSafe), "protagonist");
    EXPECT_EQ(rawValue(DialogueMode::deepAuthorCollection), "author");
    EXPECT_EQ(label(DialogueMode::protagonistSpoilerSafe, AppLanguage::spanish),
              "Protagonista (Sin Spoiler)");
    EXPECT_EQ(label(DialogueMode::protagonistSpoilerSafe, AppLanguage::english),
              "Protagonist (No Spoilers)");
    EXPECT_EQ(label(DialogueMode::deepAuthorCollection, AppLanguage::spanish),
              "Autor Profundo (Tesis y Colección)");
    EXPECT_EQ(label(DialogueMode::deepAuthorCollection, AppLanguage::english),
              "Deep Author (Thesis & Collection)");
}

// Lookup does no case folding, trimming or matching by other names. "markdown" and "pageTurn" fail
// because they are names of cases in the code, "Study fireplace" because it is a title, and "
// page_turn" because of its leading space.
TEST(ModelEnumsTest, RawValuesAreExactAndCaseSensitive) {
    EXPECT_FALSE(fromRawValue<AppLanguage>("EN"));
    EXPECT_FALSE(fromRawValue<AppLanguage>("en-US"));
    EXPECT_FALSE(fromRawValue<AppLanguage>("ES"));
    EXPECT_FALSE(fromRawValue<AppLanguage>(""));
    EXPECT_EQ(fromRawValue<AppLanguage>("en"), AppLanguage::english);
    EXPECT_FALSE(fromRawValue<FoleyCue>("Page_Turn"));
    EXPECT_FALSE(fromRawValue<FoleyCue>("page turn"));
    EXPECT_FALSE(fromRawValue<FoleyCue>(" page_turn"));
    EXPECT_FALSE(fromRawValue<FoleyCue>("pageTurn"));
    EXPECT_FALSE(fromRawValue<BookSourceFormat>("markdown"));
    EXPECT_EQ(fromRawValue<BookSourceFormat>("txt"), BookSourceFormat::text);
    EXPECT_FALSE(fromRawValue<DialogueMode>("protagonistSpoilerSafe"));
    EXPECT_FALSE(fromRawValue<SpeakerRole>("Narrator"));
    EXPECT_FALSE(fromRawValue<AmbientSoundscape>("Study fireplace"));
}

// A case must hash exactly as the string view of its raw value does, so changing a raw string
// changes the hash too. Hashing the underlying number instead would break this.
TEST(ModelEnumsTest, CaseHashesLikeItsRawValue) {
    EXPECT_EQ(std::hash<FoleyCue>{}(FoleyCue::distantThunder),
              std::hash<std::string_view>{}("distant_thunder"));
    EXPECT_EQ(std::hash<AppLanguage>{}(AppLanguage::english), std::hash<std::string_view>{}("en"));
}

}  // namespace
}  // namespace zorv
