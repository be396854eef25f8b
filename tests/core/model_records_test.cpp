/*
 * Pins the value behaviour of the model records and the text helpers next to them. The builder
 * functions return a freshly filled record on each call, so a test copies one, changes a single
 * field and compares it with a new one, and no state passes between tests. The accent cases in the
 * records are mirrored further down by direct tables for canonical equivalence and UTF-8 repair,
 * which also fix what happens to invalid bytes.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "model/book_ingestion_outcome.h"
#include "model/dialogue_message.h"
#include "model/uuid.h"
#include "text/canonical_equivalence.h"
#include "text/utf8_repair.h"

namespace zorv {
namespace {

// The Spanish appearance ends in a space on purpose: the prompt test expects it to survive, so
// trimming it here would break that test.
AnchorPhotoProfile anchor() {
    return AnchorPhotoProfile{
        .anchorAssetName = "brannoch_01",
        .eraAndSettingES = "Berna, 1905",
        .eraAndSettingEN = "Bern, 1905",
        .protagonistAppearanceES = "Traje gris ",
        .protagonistAppearanceEN = "Grey suit",
        .paletteDirective = "#2B8AFF azul · #F8FAFC blanco",
        .cameraAndLighting = "35mm, luz de gas",
    };
}

// The English chapter title is empty while the Spanish one is filled, so an accessor that fell
// back to the other language would be caught. The missing foley cue is the baseline for comparing
// an unset optional with a set one.
SceneBeat beat() {
    return SceneBeat{
        .id = "b-b0",
        .bookId = "b",
        .chapterIndex = 1,
        .chapterTitleES = "Capítulo",
        .chapterTitleEN = "",
        .pageIndex = 1,
        .beatIndex = 0,
        .speakerName = "Narrador",
        .speakerRole = SpeakerRole::narrator,
        .textES = "Llovía.",
        .textEN = "It rained.",
        .emotionES = "calma",
        .emotionEN = "calm",
        .foleyCue = std::nullopt,
        .ambientScene = AmbientSoundscape::nightRain,
        .visualPanelIndex = 1,
        .isTechnical = false,
    };
}

// Only the pitch varies, so two voices built with the same pitch are equal, id included.
CharacterVoiceProfile voice(float pitch) {
    return CharacterVoiceProfile{.id = "v",
                                 .name = "Ana",
                                 .role = SpeakerRole::character,
                                 .voiceTintHex = "#2B8AFF",
                                 .pitchMultiplier = pitch,
                                 .rateMultiplier = 1,
                                 .timbreHintES = "",
                                 .timbreHintEN = "",
                                 .traitsES = "",
                                 .traitsEN = ""};
}

// The empty English title serves the no-fallback test, and the unset source path lets a test tell
// "no path" from "empty path".
BookRecord book() {
    return BookRecord{.id = "b",
                      .titleES = "Canción",
                      .titleEN = "",
                      .author = "A",
                      .format = BookSourceFormat::text,
                      .sourcePath = std::nullopt,
                      .totalPages = 1,
                      .currentBookmarkPage = 1,
                      .isBundledClassic = false,
                      .isScientificCanvasEnabled = false,
                      .defaultAmbient = AmbientSoundscape::studyFireplace,
                      .protagonistName = "Ana",
                      .anchorProfile = anchor(),
                      .cast = {voice(1.0f)},
                      .panels = {},
                      .addedAtEpoch = 1.0};
}

TEST(AnchorPhotoProfileTest, RenderPromptBriefJoinsPiecesExactly) {
    // Pieces are joined untrimmed: "Traje gris " followed by " · " gives two spaces before the
    // dot, and the scene keeps its own trailing space.
    EXPECT_EQ(anchor().renderPromptBrief("Un tren entra ", AppLanguage::spanish),
              "ANCHOR LOCK [brannoch_01] · Berna, 1905 · Traje gris  · Palette: #2B8AFF azul · "
              "#F8FAFC blanco"
              " · Lighting: 35mm, luz de gas · Scene: Un tren entra ");
    // An empty scene still leaves the "Scene: " label with its trailing space.
    EXPECT_EQ(anchor().renderPromptBrief("", AppLanguage::english),
              "ANCHOR LOCK [brannoch_01] · Bern, 1905 · Grey suit · Palette: #2B8AFF azul · "
              "#F8FAFC blanco"
              " · Lighting: 35mm, luz de gas · Scene: ");
}

TEST(RecordsTest, PairAccessorsNeverFallBack) {
    EXPECT_EQ(book().title(AppLanguage::english), "");
    EXPECT_EQ(book().title(AppLanguage::spanish), "Canción");
    EXPECT_EQ(beat().chapterTitle(AppLanguage::english), "");
    EXPECT_EQ(beat().text(AppLanguage::english), "It rained.");
    // The Spanish reason comes before the English one in the constructor, so here only the English
    // one is empty.
    const DRMDetectionInfo info("a.epub", BookSourceFormat::epub, "Protegido", "");
    EXPECT_EQ(info.reason(AppLanguage::english), "");
    EXPECT_EQ(info.reason(AppLanguage::spanish), "Protegido");
}

TEST(RecordsTest, TextsCompareByCanonicalEquivalence) {
    BookRecord decomposed = book();
    // The bytes CC 81 encode U+0301, so this title has different bytes from "Canción" but the same
    // canonical form.
    decomposed.titleES = "Cancio\xCC\x81n";  // o + combining acute
    EXPECT_EQ(decomposed, book());
    // Equivalence does not strip accents: a plain "o" remains a different letter.
    decomposed.titleES = "Cancion";
    EXPECT_NE(decomposed, book());

    SceneBeat other = beat();
    other.chapterTitleES = "Capi\xCC\x81tulo";
    EXPECT_EQ(other, beat());
}

TEST(RecordsTest, EveryFieldTakesPartInEquality) {
    SceneBeat technical = beat();
    technical.isTechnical = true;
    EXPECT_NE(technical, beat());

    SceneBeat withCue = beat();
    // An unset cue is compared with a set one in both directions, then two set cues with each
    // other, so neither presence nor value can be ignored.
    withCue.foleyCue = FoleyCue::pageTurn;
    EXPECT_NE(withCue, beat());
    EXPECT_NE(beat(), withCue);
    SceneBeat otherCue = beat();
    otherCue.foleyCue = FoleyCue::labPulse;
    EXPECT_NE(withCue, otherCue);

    BookRecord higher = book();
    higher.cast[0].pitchMultiplier = 1.05f;
    EXPECT_NE(higher, book());
    BookRecord longer = book();
    // The added voice repeats the one already there, so the two casts differ in length alone.
    longer.cast.push_back(voice(1.0f));
    EXPECT_NE(longer, book());
    BookRecord withPath = book();
    // An empty path is still a value and must not equal an unset one.
    withPath.sourcePath = "";
    EXPECT_NE(withPath, book());
}

TEST(RecordsTest, MessagesCompareCitationsInOrderAndInstants) {
    const CitationReference first{.id = "1",
                                  .bookId = "b",
                                  .bookTitle = "T",
                                  .pageIndex = 1,
                                  .speakerName = "N",
                                  .excerpt = "x"};
    CitationReference second = first;
    // The two citations differ in id alone, which is enough to make their order matter in the
    // swapped message.
    second.id = "2";
    const auto now = std::chrono::system_clock::now();
    const DialogueMessage message{.id = "m",
                                  .mode = DialogueMode::protagonistSpoilerSafe,
                                  .question = "q",
                                  .answer = "a",
                                  .citations = {first, second},
                                  .spoilerBoundPage = 3,
                                  .blockedFutureSpoiler = false,
                                  .timestamp = now};
    DialogueMessage swapped = message;
    swapped.citations = {second, first};
    EXPECT_NE(swapped, message);
    DialogueMessage later = message;
    // One nanosecond must count, so instants are compared without rounding to a coarser unit.
    later.timestamp += std::chrono::nanoseconds(1);
    EXPECT_NE(later, message);
    DialogueMessage unbound = message;
    unbound.spoilerBoundPage = std::nullopt;
    EXPECT_NE(unbound, message);
    EXPECT_EQ(DialogueMessage(message), message);
}

TEST(RecordsTest, EachDetectionIsItsOwnValue) {
    // Identical arguments give different ids, and the id takes part in equality. Copying keeps the
    // id, which is why the copy below equals its source.
    const DRMDetectionInfo a("libro.epub", BookSourceFormat::epub, "r", "r");
    const DRMDetectionInfo b("libro.epub", BookSourceFormat::epub, "r", "r");
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a, b);
    EXPECT_EQ(DRMDetectionInfo(a), a);
    const BookIngestionOutcome outcome = IngestionDrmProtected{a};
    // std::get throws if the outcome holds another alternative, so this also checks which one was
    // stored.
    EXPECT_EQ(std::get<IngestionDrmProtected>(outcome).info, a);
}

TEST(UuidTest, CanonicalUpperCaseText) {
    const std::string text = newUuidString();
    // A fatal check, because the indexing at position 14 below needs the full length: 32 hex
    // digits plus 4 hyphens.
    ASSERT_EQ(text.size(), 36u);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(text[i], '-');
        } else {
            // The cast keeps negative char values away from std::isxdigit, for which they are
            // undefined behaviour.
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(text[i])) &&
                        !std::islower(text[i]))
                << text;
        }
    }
    EXPECT_EQ(text[14], '4');  // random version
    EXPECT_NE(newUuidString(), text);
}

struct EquivalenceCase {
    const char* a;
    const char* b;
    bool equal;
};

TEST(CanonicalEquivalenceTest, Table) {
    // "N\xCC\x83" is split from "andu" because a hex escape takes in every hex digit that follows,
    // and "a" is one.
    const EquivalenceCase cases[] = {
        {"é", "e\xCC\x81", true},
        {"Ñandú",
         "N\xCC\x83"
         "andu\xCC\x81",
         true},
        {"é", "e", false},
        {"", "", true},
        {"a\xFF", "a\xFF", true},   // identical bytes, even when invalid
        {"a\xFF", "a\xFE", false},  // both would repair to U+FFFD
        {"a\xFF", "a\xEF\xBF\xBD", false},
        {"\xEF\xAC\x81", "fi", false},  // a compatibility ligature is not canonical
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(text::canonicallyEqual(c.a, c.b), c.equal);
        // The swapped call checks that the relation is symmetric.
        EXPECT_EQ(text::canonicallyEqual(c.b, c.a), c.equal);
    }
    EXPECT_EQ(text::toNFC("e\xCC\x81"), "é");
    // Normalizing repairs invalid bytes, but comparing does not: this result is exactly the string
    // that the table above holds unequal to "a\xFF".
    EXPECT_EQ(text::toNFC("a\xFF"), "a\xEF\xBF\xBD");
}

TEST(Utf8RepairTest, IllFormedSequencesBecomeReplacementCharacters) {
    // The NUL case passes its length, since a plain literal would end at "a". The number of
    // replacements follows the bytes: E2 82 is a valid start cut short and gives one, while C0 can
    // never start a sequence and AF cannot stand alone, giving two. After ED, A0 is out of range,
    // so each of the three surrogate bytes is replaced.
    const std::pair<std::string, std::string> cases[] = {
        {"física.epub", "física.epub"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"f\xEDsica.epub", "f\xEF\xBF\xBDsica.epub"},  // a Latin-1 name
        {"\xE2\x82", "\xEF\xBF\xBD"},                  // cut-off sequence: one replacement
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},      // overlong form
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
    };
    for (const auto& [in, expected] : cases) {
        EXPECT_EQ(text::makeValidUtf8(in), expected);
    }
}

}  // namespace
}  // namespace zorv
