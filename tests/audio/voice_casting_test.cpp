/*
 * Checks, with a handful of made-up voices, how speakers are matched to voices. Casting ranks the
 * voices of the chosen language by quality and then name, hands them out to the cast in turn, and
 * limits pitch and rate; the lookup by language code and the summary text are tested separately.
 */
#include "speech/voice_casting.h"

#include <gtest/gtest.h>

#include "speech/iSpeechSynthesizer.h"

namespace zorv::audio {
namespace {

CharacterVoiceProfile member(const std::string& name, float pitch = 1.0f, float rate = 1.0f) {
    CharacterVoiceProfile profile{};
    profile.id = name;
    profile.name = name;
    profile.pitchMultiplier = pitch;
    profile.rateMultiplier = rate;
    return profile;
}

BookRecord bookWithCast(std::vector<CharacterVoiceProfile> cast) {
    BookRecord book{};
    book.id = "book";
    book.cast = std::move(cast);
    return book;
}

// ES-es and es-419 must still count as Spanish, so case and region make no difference when
// casting.
const SystemVoice kPremium{"p", "Paloma", "es-ES", VoiceQuality::premium};
const SystemVoice kDefault1{"d1", "Diego", "ES-es", VoiceQuality::defaultQuality};
const SystemVoice kDefault2{"d2", "Dolores", "es-419", VoiceQuality::defaultQuality};
const SystemVoice kEnglish{"e", "Alex", "en-us", VoiceQuality::enhanced};

TEST(VoiceCastingTest, BestVoicesFirstThenSharedOutInTurn) {
    const auto book =
        bookWithCast({member("A"), member("B"), member("C"), member("D"), member("E")});
    const auto cast =
        castVoices(book, AppLanguage::spanish, {kDefault2, kEnglish, kPremium, kDefault1}, 0.5f);
    ASSERT_EQ(cast.size(), 5u);
    // Ranked, the voices are Paloma (premium), Diego, Dolores; Alex is English and drops out.
    // Member number i gets voice i mod 3, so D, number 3 counted from 0, starts again at Paloma.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"A", "p"}, {"B", "d1"}, {"C", "d2"}, {"D", "p"}, {"E", "d1"}};
    for (const auto& [name, voice] : expected) {
        EXPECT_EQ(cast.at(name).voiceIdentifier, voice) << name;
        EXPECT_EQ(cast.at(name).speakerName, name);
    }
    EXPECT_TRUE(cast.at("A").isEnhancedOrPremium);
    EXPECT_FALSE(cast.at("B").isEnhancedOrPremium);
    EXPECT_EQ(cast.at("A").voiceDisplayName, "Paloma");
}

TEST(VoiceCastingTest, PitchAndRateAreLimited) {
    struct Case {
        float pitch, rate, expectedPitch, expectedRate;
    };
    // Pitch is held to 0.75 to 1.3 and the rate multiplier to 0.84 to 1.12 before it scales the
    // base of 0.5: 1.5 becomes 1.12 and gives 0.56. Values inside the ranges pass unchanged.
    for (const Case& c :
         {Case{0.5f, 1.5f, 0.75f, 0.5f * 1.12f}, Case{2.0f, 0.6f, 1.3f, 0.5f * 0.84f},
          Case{1.1f, 0.9f, 1.1f, 0.5f * 0.9f}}) {
        const auto cast = castVoices(bookWithCast({member("A", c.pitch, c.rate)}),
                                     AppLanguage::spanish, {kDefault1}, 0.5f);
        EXPECT_FLOAT_EQ(cast.at("A").pitchMultiplier, c.expectedPitch);
        EXPECT_FLOAT_EQ(cast.at("A").rate, c.expectedRate);
    }
}

TEST(VoiceCastingTest, LanguageWithoutVoicesGetsTheFallBackVoice) {
    struct Case {
        AppLanguage language;
        std::vector<SystemVoice> voices;
        std::string identifier, name;
    };
    // With no voice to name, the identifier is the language code itself, and both members get the
    // same one.
    for (const Case& c :
         {Case{AppLanguage::english, {kPremium, kDefault1}, "en-US", "Local Studio Voice"},
          Case{AppLanguage::spanish, {kEnglish}, "es-ES", "Voz Local de Estudio"},
          Case{AppLanguage::spanish, {}, "es-ES", "Voz Local de Estudio"}}) {
        const auto cast =
            castVoices(bookWithCast({member("A"), member("B")}), c.language, c.voices, 0.5f);
        for (const auto& [name, assignment] : cast) {
            EXPECT_EQ(assignment.voiceIdentifier, c.identifier);
            EXPECT_EQ(assignment.voiceDisplayName, c.name);
            EXPECT_FALSE(assignment.isEnhancedOrPremium);
        }
    }
}

TEST(VoiceCastingTest, NamesakesKeepOneEntryWithTheLaterMembersVoice) {
    const auto cast = castVoices(bookWithCast({member("Holmes", 1.0f), member("Holmes", 1.2f)}),
                                 AppLanguage::spanish, {kPremium, kDefault1}, 0.5f);
    ASSERT_EQ(cast.size(), 1u);
    // The second Holmes still takes the next turn, Diego, and replaces the first one's Paloma and
    // pitch.
    EXPECT_EQ(cast.at("Holmes").voiceIdentifier, "d1");
    EXPECT_FLOAT_EQ(cast.at("Holmes").pitchMultiplier, 1.2f);
    EXPECT_TRUE(castVoices(bookWithCast({}), AppLanguage::spanish, {kPremium}, 0.5f).empty());
}

TEST(VoiceCastingTest, VoiceOrderRanksQualityThenCanonicalName) {
    const SystemVoice enhanced{"x", "Zoe", "es", VoiceQuality::enhanced};
    const SystemVoice composed{"c", "\xC3\x89lia", "es", VoiceQuality::defaultQuality};  // É
    const SystemVoice decomposed{"d", "E\xCC\x81lia", "es", VoiceQuality::defaultQuality};  // E + ◌́
    EXPECT_TRUE(voiceOrderPrecedes(kPremium, enhanced));
    EXPECT_TRUE(voiceOrderPrecedes(enhanced, kDefault1));
    EXPECT_FALSE(voiceOrderPrecedes(kDefault1, enhanced));
    EXPECT_TRUE(voiceOrderPrecedes(kDefault1, kDefault2));
    // An order used for sorting must not place an item before itself, and the two spellings of É
    // below must tie in both directions.
    EXPECT_FALSE(voiceOrderPrecedes(kDefault1, kDefault1));
    EXPECT_FALSE(voiceOrderPrecedes(composed, decomposed));
    EXPECT_FALSE(voiceOrderPrecedes(decomposed, composed));
}

TEST(VoiceCastingTest, SummaryNamesTheFirstBetterVoiceAndTheCount) {
    EXPECT_EQ(neuralVoiceSummaryFor({kDefault1, kDefault2, kPremium}, {}), "3");
    // The second list holds the better voices; its first name leads, and the count is of the first
    // list.
    EXPECT_EQ(neuralVoiceSummaryFor({kDefault1, kPremium}, {kPremium}), "Paloma (2)");
    EXPECT_EQ(neuralVoiceSummaryFor({}, {}), "0");
}

TEST(VoiceLookupTest, PicksExactCodeThenBareLanguageThenRegionalVariant) {
    const SystemVoice bare{"b", "Bare", "es", VoiceQuality::defaultQuality};
    const SystemVoice spain{"s", "Spain", "es_ES", VoiceQuality::defaultQuality};
    // es_ES matches es-ES, and wins although the bare code comes first in the list. The next two
    // lookups drop to "es" and then to es-419.
    EXPECT_EQ(pickVoiceForLanguage({bare, spain}, "es-ES")->identifier, "s");
    EXPECT_EQ(pickVoiceForLanguage({kDefault2, bare}, "es-ES")->identifier, "b");
    EXPECT_EQ(pickVoiceForLanguage({kEnglish, kDefault2}, "es-ES")->identifier, "d2");
    EXPECT_FALSE(pickVoiceForLanguage({kEnglish}, "es-ES"));
    EXPECT_FALSE(pickVoiceForLanguage({kEnglish}, ""));
}

}  // namespace
}  // namespace zorv::audio
