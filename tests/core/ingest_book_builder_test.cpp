/*
 * Pins down how extracted chapters become a book with beats, cast, panels and anchor texts. The
 * first two tests call the keyword and speaker heuristics directly; the others go through
 * buildBookAndBeats, which applies such results to whole chapters. Paragraphs turn into beats,
 * every third beat starts a new page, and the page total then decides the panel ranges. Much of
 * the expected data is positional, so a change in table order or numbering shows up here as a
 * changed colour, pitch, panel or id.
 */
#include <gtest/gtest.h>

#include "ingest/book_builder.h"
#include "text/graphemes.h"
#include "text/regex.h"

namespace zorv::ingest {
namespace {

// Author, format and path are fixed here, and later expectations repeat the path and the default
// title word for word, as in the trait text "Personaje detectado en la obra Mi libro.".
BuiltBook build(const std::vector<ExtractedChapter>& chapters,
                const std::string& title = "Mi libro") {
    return buildBookAndBeats(title, "Autora", BookSourceFormat::text, "/tmp/mi-libro.txt",
                             chapters);
}

// With the default stem each paragraph is long enough to give one beat, so count is also the
// number of beats: numbered(27) fills nine pages of three.
std::vector<std::string> numbered(int count,
                                  const std::string& stem = "Párrafo de prueba número ") {
    std::vector<std::string> paragraphs;
    for (int i = 0; i < count; ++i) paragraphs.push_back(stem + std::to_string(i));
    return paragraphs;
}

TEST(BookBuilderHeuristics, KeywordTablesPickTheFirstGroupFound) {
    struct AmbientCase {
        const char* text;
        AmbientSoundscape expected;
    };
    // The first text holds both a train word and a rain word, and the train group wins, so group
    // order matters. Letter case is ignored, but accents are not: "estacion" matches nothing and
    // the fallback passed in comes back.
    const AmbientCase ambients[] = {
        {"El TREN bajo la lluvia", AmbientSoundscape::steamPlatform},
        {"Niebla en el puerto", AmbientSoundscape::nightRain},
        {"La relatividad del tiempo", AmbientSoundscape::cosmicObservatory},
        {"Junto a la chimenea", AmbientSoundscape::studyFireplace},
        {"La estacion sin acento", AmbientSoundscape::nightRain},  // fallback given below
    };
    for (const auto& c : ambients)
        EXPECT_EQ(detectAmbient(c.text, AmbientSoundscape::nightRain), c.expected) << c.text;

    struct CueCase {
        const char* text;
        std::optional<FoleyCue> expected;
    };
    // "El reloj y el tren" matches two groups and yields the clock, so the clock group has to be
    // tried before the steam whistle. A text without a keyword gives an empty optional instead of
    // a default sound.
    const CueCase cues[] = {
        {"El reloj y el tren", FoleyCue::mechanicalClock},
        {"Una LOCOMOTORA", FoleyCue::steamWhistle},
        {"Relámpago lejano", FoleyCue::distantThunder},
        {"Sus pasos sobre el adoquin", FoleyCue::wetFootsteps},
        {"La gravedad curva la luz", FoleyCue::labPulse},
        {"Abrió el diario", FoleyCue::pageTurn},
        {"Nada que sonar aquí", std::nullopt},
    };
    for (const auto& c : cues) EXPECT_EQ(detectFoleyCue(c.text), c.expected) << c.text;

    struct EmotionCase {
        const char* text;
        bool character;
        const char* es;
        const char* en;
    };
    // Exclamation and question marks count as well as words. The character flag matters when
    // nothing else matches: "Miró al suelo" is reflective for a character and atmospheric for the
    // narrator.
    const EmotionCase emotions[] = {
        {"¡Corre!", false, "Tensión", "Tense"},
        {"Ten CUIDADO con eso", true, "Tensión", "Tense"},
        {"¿Quién fue?", false, "Intriga", "Intrigue"},
        {"Una pista en el barro", false, "Intriga", "Intrigue"},
        {"La gravedad manda", false, "Asombro científico", "Scientific wonder"},
        {"Miró al suelo", true, "Reflexivo", "Reflective"},
        {"Miró al suelo", false, "Atmosférico", "Atmospheric"},
    };
    for (const auto& c : emotions) {
        const DetectedEmotion emotion = detectEmotion(c.text, c.character);
        EXPECT_EQ(emotion.es, c.es) << c.text;
        EXPECT_EQ(emotion.en, c.en) << c.text;
    }

    // Capitals are folded even for accented letters, so "FOTÓN" matches, while "foton" without its
    // accent stays unknown.
    EXPECT_TRUE(isScientificText("Un FOTÓN en el espacio-tiempo"));
    EXPECT_TRUE(isScientificText("quantum leap"));
    EXPECT_FALSE(isScientificText("Un foton sin acento"));
}

TEST(BookBuilderHeuristics, SpeakerFromLabelDialogueVerbCastOrNarrator) {
    struct Case {
        const char* text;
        std::vector<std::string> cast;
        const char* name;
        bool character;
    };
    // A label needs a space after its colon and must not be a bare number; a space before the
    // colon is trimmed. Otherwise a text that opens with a dialogue mark takes the word after the
    // speech verb, even an article such as "el". Without a verb it takes the first cast member,
    // and with an empty cast "Protagonista". A verb in plain narration names nobody, and
    // "NARRATOR" is reported as "Narrador".
    const Case cases[] = {
        {"Holmes: Venga, Watson, el juego empieza.", {}, "Holmes", true},
        {"Narrador: Era de noche.", {}, "Narrador", false},
        {"NARRATOR: It was night.", {}, "Narrador", false},
        {"Sr. López : la etiqueta pierde su espacio", {}, "Sr. López", true},
        {"1984: un año sin etiqueta", {}, "Narrador", false},
        {"Holmes:sin espacio tras los dos puntos", {}, "Narrador", false},
        {"\u2014Ya voy \u2014dijo Watson.", {}, "Watson", true},
        {"\u2014Ya voy \u2014dijo el cochero.", {}, "el", true},
        {"\u00ABNo sé nada\u00BB, susurró Irene.", {"Holmes"}, "Irene", true},
        {"\u00ABNo sé nada\u00BB.", {"Holmes", "Watson"}, "Holmes", true},
        {"\u201CNothing at all.\u201D", {}, "Protagonista", true},
        {"\"Quick,\" said Lestrade.", {}, "Lestrade", true},
        {"Era de noche y dijo Watson algo.", {}, "Narrador", false},
    };
    for (const Case& c : cases) {
        const DetectedSpeaker speaker = detectSpeaker(c.text, c.cast);
        EXPECT_EQ(speaker.name, c.name) << c.text;
        EXPECT_EQ(speaker.isCharacter, c.character) << c.text;
    }
}

TEST(BookBuilder, BeatsRunThreeToAPageAcrossChapters) {
    const BuiltBook built =
        build({{"Uno", {"Primera frase larga.", "Corta", "Segunda frase larga."}},
               {"Dos", {"Tercera frase larga.", "Cuarta frase larga.", "  12345678  "}}});
    const auto& beats = built.beats;
    ASSERT_EQ(beats.size(), 5u);  // "Corta" (5 characters) gives no beat; 8 characters do
    // Pages are counted over the whole book and do not restart with a chapter: the beat at
    // position 2 opens the second chapter but still sits on page 1, because 2 / 3 + 1 = 1.
    const std::int64_t pages[] = {1, 1, 1, 2, 2};
    const std::int64_t chaptersOf[] = {1, 1, 2, 2, 2};
    for (std::size_t i = 0; i < beats.size(); ++i) {
        EXPECT_EQ(beats[i].pageIndex, pages[i]);
        EXPECT_EQ(beats[i].chapterIndex, chaptersOf[i]);
        EXPECT_EQ(beats[i].beatIndex, static_cast<std::int64_t>(i));
        EXPECT_EQ(beats[i].id, built.book.id + "-b" + std::to_string(i));
        EXPECT_EQ(beats[i].bookId, built.book.id);
    }
    // The surrounding spaces are trimmed from the stored text.
    EXPECT_EQ(beats[4].textES, "12345678");
    EXPECT_EQ(beats[2].chapterTitleES, "Dos");
    EXPECT_EQ(beats[2].chapterTitleEN, "Dos");
    EXPECT_EQ(built.book.totalPages, 2);
    // The ids of beats, cast and panels are all built by appending to this id.
    EXPECT_TRUE(text::Regex("^book-[0-9a-f]{8}$").hasMatch(built.book.id)) << built.book.id;

    const BuiltBook nine = build({{"Uno", numbered(27)}});
    // One entry for each page: beats 0 to 2 share panels[0], and beats 24 to 26 share panels[8].
    // The order is irregular on purpose of the expectation, so a plain 1, 2, 3 cycle would fail at
    // page 4.
    const std::int64_t panels[] = {1, 2, 3, 2, 1, 3, 1, 2, 3};
    for (std::size_t i = 0; i < 27; ++i)
        EXPECT_EQ(nine.beats[i].visualPanelIndex, panels[i / 3]) << i;
}

TEST(BookBuilder, CastHoldsTheNarratorAndAtMostFiveCharacters) {
    std::vector<std::string> paragraphs;
    // Seven paragraphs name six different speakers. The second "Ana" must not add an entry, and
    // "Fabio" comes sixth, one past the five places for characters.
    for (const char* name : {"Ana", "Bruno", "Carla", "Dario", "Elena", "Fabio", "Ana"}) {
        paragraphs.push_back(std::string(name) + ": Hola a todos, buenas noches.");
    }
    const BuiltBook built = build({{"Uno", paragraphs}});
    const auto& cast = built.book.cast;
    ASSERT_EQ(cast.size(), 6u);
    EXPECT_EQ(cast[0].id, built.book.id + "-narrator");
    EXPECT_EQ(cast[0].name, "Narrador");
    EXPECT_EQ(cast[0].role, SpeakerRole::narrator);
    EXPECT_EQ(cast[0].voiceTintHex, "#2B8AFF");
    EXPECT_FLOAT_EQ(cast[0].pitchMultiplier, 0.96f);
    EXPECT_FLOAT_EQ(cast[0].rateMultiplier, 0.98f);
    EXPECT_EQ(cast[0].traitsEN, "Guides the overall atmosphere of the book.");
    // Colour and pitch belong to the position in the cast, not to the name, so reordering the
    // detection of characters changes how they look and sound.
    const char* tints[] = {"#D4AF37", "#10B981", "#38BDF8", "#F59E0B", "#94A3B8"};
    const float pitches[] = {1.04f, 0.88f, 1.12f, 0.92f, 1.08f};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(cast[i + 1].id, built.book.id + "-char-" + std::to_string(i));
        EXPECT_EQ(cast[i + 1].voiceTintHex, tints[i]);
        EXPECT_FLOAT_EQ(cast[i + 1].pitchMultiplier, pitches[i]);
        EXPECT_FLOAT_EQ(cast[i + 1].rateMultiplier, 1.0f);
        EXPECT_EQ(cast[i + 1].role, SpeakerRole::character);
    }
    EXPECT_EQ(cast[1].traitsES, "Personaje detectado en la obra Mi libro.");
    EXPECT_EQ(cast[5].name, "Elena");
    // Being left out of the cast does not change the beat: it keeps the detected name and the
    // character role, so a lookup of a beat's speaker in the cast may find nothing.
    EXPECT_EQ(built.beats[5].speakerName, "Fabio");
    EXPECT_EQ(built.beats[5].speakerRole, SpeakerRole::character);
    EXPECT_EQ(built.beats[5].emotionES, "Reflexivo");
    // The protagonist is the first character found, and the same name is written into the
    // appearance text of the anchor profile.
    EXPECT_EQ(built.book.protagonistName, "Ana");
    EXPECT_EQ(built.book.anchorProfile.protagonistAppearanceES,
              "Ana con coherencia visual fijada desde el capítulo inicial.");
}

TEST(BookBuilder, PanelRangesFollowTheTotalPages) {
    struct Case {
        int beats;
        std::int64_t total;
        // One row for each panel, holding its first and last page.
        std::int64_t ranges[3][2];
    };
    // With 30 beats there are 10 pages, and the last panel takes the extra one: 3, 3 and 4 pages.
    // Below three pages the ranges overlap, and with a single page the third panel runs from 2 to
    // 1, so users of the ranges cannot rely on start being at most end. No beats at all still
    // count as one page.
    const Case cases[] = {
        {0, 1, {{1, 1}, {1, 2}, {2, 1}}},
        {4, 2, {{1, 1}, {1, 2}, {2, 2}}},
        {9, 3, {{1, 1}, {2, 2}, {3, 3}}},
        {30, 10, {{1, 3}, {4, 6}, {7, 10}}},
    };
    for (const Case& c : cases) {
        const BuiltBook built = build({{"Uno", numbered(c.beats)}});
        EXPECT_EQ(built.book.totalPages, c.total);
        ASSERT_EQ(built.book.panels.size(), 3u);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(built.book.panels[p].index, p + 1);
            EXPECT_EQ(built.book.panels[p].id, built.book.id + "-p" + std::to_string(p + 1));
            EXPECT_EQ(built.book.panels[p].pageStart, c.ranges[p][0])
                << c.total << " panel " << p + 1;
            EXPECT_EQ(built.book.panels[p].pageEnd, c.ranges[p][1])
                << c.total << " panel " << p + 1;
        }
    }
    // No chapters at all still give a usable book: the narrator is the whole cast, the protagonist
    // gets the default name, and the setting text ends after its prefix.
    const BuiltBook empty = build({});
    EXPECT_EQ(empty.book.protagonistName, "Protagonista");
    EXPECT_EQ(empty.book.cast.size(), 1u);
    EXPECT_EQ(empty.book.anchorProfile.eraAndSettingES, "Escenario extraído de apertura: ");
}

TEST(BookBuilder, OpeningDecidesAmbientScienceAndAnchorArt) {
    // Longer than the excerpt that goes into the anchor text: of the 300 letters 220 are kept, and
    // " final" is cut off. It also holds no keyword, so the defaults for ambient and art show.
    const std::string longParagraph = std::string(300, 'a') + " final";
    const BuiltBook plain = build({{"Uno", {longParagraph}}});
    EXPECT_EQ(plain.book.defaultAmbient, AmbientSoundscape::studyFireplace);
    EXPECT_FALSE(plain.book.isScientificCanvasEnabled);
    EXPECT_EQ(plain.book.anchorProfile.anchorAssetName, "studio_hero");
    EXPECT_EQ(plain.book.anchorProfile.eraAndSettingEN,
              "Opening scene setting: " + std::string(220, 'a'));
    EXPECT_EQ(plain.book.panels[1].assetName, "spatial_room");
    EXPECT_EQ(plain.book.format, BookSourceFormat::text);
    EXPECT_EQ(plain.book.sourcePath, std::optional<std::string>("/tmp/mi-libro.txt"));
    EXPECT_EQ(plain.book.currentBookmarkPage, 1);
    EXPECT_FALSE(plain.book.isBundledClassic);
    // A lower bound in seconds, enough to catch a time that was left at zero.
    EXPECT_GT(plain.book.addedAtEpoch, 1.7e9);

    // The sixth paragraph and the third chapter are not part of the opening;
    // the title is part of the scientific test.
    const BuiltBook late =
        build({{"Uno", numbered(5)}, {"Dos", {"Bajo la lluvia"}}, {"Tres", {"El tren llega."}}});
    // Five paragraphs of the first chapter fill the opening, so the rain in the second chapter
    // comes too late to count and the default stays.
    EXPECT_EQ(late.book.defaultAmbient, AmbientSoundscape::studyFireplace);
    // Each beat judges its own text, so the train sets the scene here although it has no influence
    // on the book.
    EXPECT_EQ(late.beats.back().ambientScene, AmbientSoundscape::steamPlatform);
    const BuiltBook second =
        build({{"Uno", {"Una noche cualquiera."}}, {"Dos", {"Bajo la lluvia fría."}}},
              "Relativity for everyone");
    // Here the first chapter has a single paragraph, so the second chapter still falls inside the
    // opening and its rain decides.
    EXPECT_EQ(second.book.defaultAmbient, AmbientSoundscape::nightRain);
    EXPECT_TRUE(second.book.isScientificCanvasEnabled);
    // "Una noche cualquiera." holds no scientific word, so the flag does not depend on the text of
    // the beat alone.
    EXPECT_TRUE(second.beats[0].isTechnical);
    EXPECT_EQ(second.book.anchorProfile.anchorAssetName, "brannoch_01");
    EXPECT_EQ(second.book.panels[0].assetName, "brannoch_01");
    EXPECT_EQ(second.book.panels[2].assetName, "brannoch_03");
}

}  // namespace
}  // namespace zorv::ingest
