/*
 * Turns extracted chapters into a book record and its list of beats. The opening paragraphs and
 * title settle book-wide facts first: the ambience to fall back on and the scientific flag.
 * Paragraphs are then analysed in windows, on several threads when there are enough of them, while
 * a single loop in reading order names speakers, grows the cast and numbers beats and pages. Cast
 * profiles, the anchor and the three panels come last, as they need the final cast and page count.
 * The public detect functions run the same keyword and speaker rules on one text.
 */
#include "ingest/book_builder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "ingest/character_limits.h"
#include "model/uuid.h"
#include "text/case_mapping.h"
#include "text/graphemes.h"
#include "text/regex.h"
#include "text/trimming.h"

namespace zorv::ingest {
namespace {

using text::KeywordText;

// A row of a keyword table: any one of the keywords yields the result. The order of rows is their
// priority, as firstGroupFound stops at the first that matches.
template <class Result>
struct KeywordGroup {
    // Written in lower case and composed form, because `has` first looks for their bytes in the
    // lowered text.
    std::vector<const char*> keywords;
    Result result;
};

// Row order decides between competing words: a paragraph with both "tren" and "lluvia" gets
// steamPlatform, because that row comes before nightRain.
const std::vector<KeywordGroup<AmbientSoundscape>>& ambientTable() {
    static const std::vector<KeywordGroup<AmbientSoundscape>> table = {
        {{"estación", "andén", "tren", "platform", "steam"}, AmbientSoundscape::steamPlatform},
        {{"lluvia", "niebla", "rain", "storm"}, AmbientSoundscape::nightRain},
        {{"gravedad", "relatividad", "estrella", "espacio", "gravity", "spacetime"},
         AmbientSoundscape::cosmicObservatory},
        {{"chimenea", "estudio", "fuego", "fireplace", "study"}, AmbientSoundscape::studyFireplace},
    };
    return table;
}

const std::vector<KeywordGroup<FoleyCue>>& foleyTable() {
    // Built on the first call and only read afterwards. That first call may come from several
    // analysis threads at once; the language guarantees that a local static is initialised once
    // and that the other threads wait for it.
    static const std::vector<KeywordGroup<FoleyCue>> table = {
        {{"reloj", "clock", "tick", "cronómetro"}, FoleyCue::mechanicalClock},
        {{"tren", "locomot", "silbato", "whistle", "train"}, FoleyCue::steamWhistle},
        {{"trueno", "tormenta", "thunder", "relámpago"}, FoleyCue::distantThunder},
        {{"pasos", "adoquin", "footstep", "walked"}, FoleyCue::wetFootsteps},
        {{"gravedad", "luz", "física", "gravity", "pulse"}, FoleyCue::labPulse},
        {{"carta", "diario", "página", "page", "mapa"}, FoleyCue::pageTurn},
    };
    return table;
}

constexpr const char* kScientificKeywords[] = {
    "relatividad", "gravedad",  "espacio-tiempo", "fotón",   "ecuación",    "relativity",
    "gravity",     "spacetime", "physics",        "quantum", "observatorio"};

// Tint and pitch handed to a cast member according to the order in which the character first
// spoke.
struct CastRow {
    const char* tint;
    float pitch;
};
constexpr CastRow kCharacterRows[] = {
    {"#D4AF37", 1.04f}, {"#10B981", 0.88f}, {"#38BDF8", 1.12f},
    {"#F59E0B", 0.92f}, {"#94A3B8", 1.08f},
};
// Limits the cast and is also the modulus used to pick from kCharacterRows, so it must not exceed
// that table's five rows.
constexpr std::size_t kMaxCast = 5;
// Pages are counted in beats, not in text length: beats 0 to 2 are on page 1, beats 3 to 5 on page
// 2, and a new chapter does not start a new page.
constexpr std::size_t kBeatsPerPage = 3;
// Shorter paragraphs give no beat: "¡Corre!" has 7 characters and is dropped. They still count
// among the opening paragraphs.
constexpr std::size_t kMinBeatCharacters = 8;
constexpr std::size_t kOpeningParagraphs = 5;
constexpr std::size_t kSettingCharacters = 220;

constexpr const char* kNarrator = "Narrador";
constexpr const char* kProtagonist = "Protagonista";

// The keyword test, with a byte search first: the keywords here are written
// composed (NFC), so a keyword whose bytes are absent cannot be contained, and
// most tests end there without any Unicode work.
bool has(const KeywordText& text, const char* keyword) {
    // The order matters for speed only: `contains` has the last word, and the byte search spares
    // it the keywords that are plainly absent.
    return text.lowered().find(keyword) != std::string::npos && text.contains(keyword);
}

template <class Range>
bool hasAny(const KeywordText& text, const Range& keywords) {
    for (const char* keyword : keywords) {
        if (has(text, keyword)) return true;
    }
    return false;
}

// Goes row by row, trying a row's keywords before moving on, so a keyword's position in the text
// plays no part. No match gives nullopt, which the ambience turns into its fallback and the Foley
// cue keeps as "none".
template <class Result>
std::optional<Result> firstGroupFound(const KeywordText& text,
                                      const std::vector<KeywordGroup<Result>>& table) {
    for (const auto& group : table) {
        if (hasAny(text, group.keywords)) return group.result;
    }
    return std::nullopt;
}

AmbientSoundscape detectAmbientIn(const KeywordText& text, AmbientSoundscape fallback) {
    return firstGroupFound(text, ambientTable()).value_or(fallback);
}

bool isScientificIn(const KeywordText& text) { return hasAny(text, kScientificKeywords); }

// `raw` and `text` must be the same paragraph: punctuation is looked for in the first, keywords in
// the second. The tests run from strongest to weakest and the first to succeed wins, so a question
// that mentions "luz" is intrigue, not wonder.
DetectedEmotion detectEmotionIn(std::string_view raw, const KeywordText& text, bool isCharacter) {
    static constexpr const char* tense[] = {"urgente", "cuidado", "quick"};
    static constexpr const char* intrigue[] = {"misterio", "pista", "clue"};
    static constexpr const char* wonder[] = {"tiempo", "gravedad", "luz", "relatividad", "gravity"};
    // A plain byte search is enough for '!' and '?', since an ASCII byte cannot occur inside a
    // longer UTF-8 sequence. The opening marks "¡" and "¿" are other characters and do not count
    // by themselves.
    if (raw.find('!') != std::string_view::npos || hasAny(text, tense)) return {"Tensión", "Tense"};
    if (raw.find('?') != std::string_view::npos || hasAny(text, intrigue))
        return {"Intriga", "Intrigue"};
    if (hasAny(text, wonder)) return {"Asombro científico", "Scientific wonder"};
    if (isCharacter) return {"Reflexivo", "Reflective"};
    return {"Atmosférico", "Atmospheric"};
}

// Panel of a page: 3 on multiples of 3, else 1 on odd and 2 on even pages.
std::int64_t panelOfPage(std::int64_t page) {
    // Tested before parity, because multiples of 3 may be odd or even. Pages 1 to 6 give panels 1,
    // 2, 3, 2, 1, 3.
    if (page % 3 == 0) return 3;
    return page % 2 == 1 ? 1 : 2;
}

std::string newBookId() {
    // The first 8 characters of a UUID are the hexadecimal digits before its first hyphen, so the
    // id looks like "book-1a2b3c4d". Beat, cast and panel ids all start with it.
    return "book-" + text::lowercased(Uuid::random().uppercaseString().substr(0, 8));
}

double secondsSince1970() {
    // The system clock is the one that counts from 1970; a steady clock has no fixed starting
    // date. The fraction of a second is kept.
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The public forms prepare a KeywordText on each call. `analyse` calls the inner forms instead, so
// that one prepared text serves the emotion, cue and ambience tests of a paragraph.
AmbientSoundscape detectAmbient(std::string_view text, AmbientSoundscape fallback) {
    return detectAmbientIn(KeywordText(text), fallback);
}

bool isScientificText(std::string_view text) { return isScientificIn(KeywordText(text)); }

std::optional<FoleyCue> detectFoleyCue(std::string_view text) {
    return firstGroupFound(KeywordText(text), foleyTable());
}

DetectedEmotion detectEmotion(std::string_view text, bool isCharacter) {
    return detectEmotionIn(text, KeywordText(text), isCharacter);
}

namespace {

// What a paragraph says of its speaker on its own: the speaker, or, for a
// line of dialogue that names no one, that the cast must decide.
struct SpeakerClue {
    // Empty means dialogue with no name found, which is not the same as the narrator: speakerOf
    // then takes the first cast member or the default protagonist.
    std::optional<DetectedSpeaker> speaker;
    // Can be answered before the name is known, since both of speakerOf's fallbacks are
    // characters. This lets the emotion be worked out on an analysis thread, without the cast.
    bool isCharacter() const { return !speaker || speaker->isCharacter; }
};

// Expects trimmed text, because labels and dialogue marks count only at the very start. A label is
// tried before dialogue: "Ana: Hola" gives Ana, "Narrador: Era tarde" gives the narrator. "—Voy
// —dijo Marta" has no label, opens with a dash and gives Marta through the speech verb.
SpeakerClue speakerClue(std::string_view text) {
    static constexpr text::RegexOptions kCaseInsensitive{.caseInsensitive = true,
                                                         .dotMatchesLineSeparators = true};
    static const text::Regex label(R"(^([A-ZÁÉÍÓÚÑ][A-Za-zÁÉÍÓÚÑáéíóúñ\. ]{1,24}):\s+)",
                                   kCaseInsensitive);
    static const text::Regex speechVerb(
        R"((?:dijo|respondió|susurró|preguntó|exclamó|said|replied|asked|whispered)\s+([A-ZÁÉÍÓÚÑ][a-záéíóúñ]+))",
        kCaseInsensitive);

    // A label is at most 25 characters of letters, dots and spaces, then ":":
    // a paragraph without a colon in its first 101 bytes cannot start with one.
    const bool mayHaveLabel = text.substr(0, 101).find(':') != std::string_view::npos;
    if (const auto match = mayHaveLabel ? label.firstMatch(text) : std::nullopt;
        match && match->groups[0]->start == 0) {
        std::string name = text::trimWhitespace(match->text(1));
        const std::string lowered = text::lowercased(name);
        // Both spellings become the one narrator name and are not characters, so an explicit
        // narrator label never takes a place in the cast.
        if (lowered == "narrador" || lowered == "narrator")
            return {DetectedSpeaker{kNarrator, false}};
        return {DetectedSpeaker{std::move(name), true}};
    }
    static constexpr std::string_view kDialogueOpeners[] = {"\u2014", "\"", "\u00AB", "\u201C"};
    const bool opensDialogue =
        std::any_of(std::begin(kDialogueOpeners), std::end(kDialogueOpeners),
                    [&](std::string_view opener) { return text.starts_with(opener); });
    if (opensDialogue) {
        // The verb is looked for only in paragraphs that open as dialogue; in plain narration
        // "dijo Marta" leaves the narrator speaking.
        if (const auto match = speechVerb.firstMatch(text))
            return {DetectedSpeaker{match->text(1), true}};
        return {};
    }
    return {DetectedSpeaker{kNarrator, false}};
}

// Depends on the cast gathered so far, so it must be called in reading order. The first character
// met stands in for unnamed speakers from then on, even when others have joined since.
DetectedSpeaker speakerOf(SpeakerClue clue, const std::vector<std::string>& knownCast) {
    if (clue.speaker) return std::move(*clue.speaker);
    if (!knownCast.empty()) return {knownCast.front(), true};
    return {kProtagonist, true};
}

}  // namespace

DetectedSpeaker detectSpeaker(std::string_view text, const std::vector<std::string>& knownCast) {
    return speakerOf(speakerClue(text), knownCast);
}

namespace {

// What the builder learns of one paragraph without the paragraphs before it:
// everything but a speaker that only the cast so far can name.
struct AnalysedParagraph {
    // Holds the trimmed copy that later becomes the beat's text, so the source paragraph is no
    // longer needed once this is filled.
    std::string text;   // trimmed
    // When false, the fields below keep their defaults and are not to be used.
    bool kept = false;  // long enough for a beat
    SpeakerClue clue;
    DetectedEmotion emotion;
    std::optional<FoleyCue> foleyCue;
    AmbientSoundscape ambient = AmbientSoundscape::studyFireplace;
};

// Reads nothing but its arguments and writes only to `out`, which is what lets several threads run
// it at once on different paragraphs.
void analyse(std::string_view raw, AmbientSoundscape bookAmbient, AnalysedParagraph& out) {
    out.text = text::trimWhitespaceAndNewlines(raw);
    out.kept = !hasFewerCharactersThan(out.text, kMinBeatCharacters);
    if (!out.kept) return;
    out.clue = speakerClue(out.text);
    const KeywordText keywords(out.text);
    // Comes after the clue, because a paragraph without a telling word or mark is reflective for a
    // character and atmospheric for the narrator.
    out.emotion = detectEmotionIn(out.text, keywords, out.clue.isCharacter());
    out.foleyCue = firstGroupFound(keywords, foleyTable());
    out.ambient = detectAmbientIn(keywords, bookAmbient);
}

using ParagraphPositions = std::vector<std::pair<std::size_t, std::size_t>>;

// Chapter and paragraph of every paragraph of the book, in reading order.
ParagraphPositions paragraphPositions(const std::vector<ExtractedChapter>& chapters) {
    // Flattens the nested lists so that threads can split the work by a single number. Chapters of
    // 2, 0 and 1 paragraphs give (0,0), (0,1), (2,0); short paragraphs are listed too, so a
    // position here equals buildFrom's running count.
    ParagraphPositions where;
    for (std::size_t c = 0; c < chapters.size(); ++c) {
        for (std::size_t p = 0; p < chapters[c].paragraphs.size(); ++p) where.emplace_back(c, p);
    }
    return where;
}

// Paragraphs analysed at a time: enough to keep the threads busy, few enough
// that what they learn is not a second copy of a large book.
constexpr std::size_t kAnalysisWindow = 8192;

// The paragraphs from `first` to `last` in reading order analysed, by several
// threads when there are many: each paragraph's keyword and pattern tests are
// its own, and they are most of the builder's time. Owned paragraphs are freed
// once read.
std::vector<AnalysedParagraph> analyseParagraphs(const std::vector<ExtractedChapter>& chapters,
                                                 std::vector<ExtractedChapter>* owned,
                                                 AmbientSoundscape bookAmbient,
                                                 const ParagraphPositions& where, std::size_t first,
                                                 std::size_t last) {
    std::vector<AnalysedParagraph> analysed(last - first);
    constexpr std::size_t kChunk = 64;
    // Rounded up so that a last, partly filled chunk is counted: 130 paragraphs make 3 chunks, of
    // 64, 64 and 2.
    const std::size_t chunks = (analysed.size() + kChunk - 1) / kChunk;
    std::atomic<std::size_t> nextChunk{0};
    auto work = [&] {
        // The atomic increment hands each chunk number to one thread, so no two threads touch the
        // same result or source paragraph and no lock is needed. A thread that finishes early
        // simply takes the next chunk.
        for (std::size_t chunk = nextChunk++; chunk < chunks; chunk = nextChunk++) {
            const std::size_t end = std::min(analysed.size(), (chunk + 1) * kChunk);
            for (std::size_t i = chunk * kChunk; i < end; ++i) {
                const auto [c, p] = where[first + i];
                analyse(chapters[c].paragraphs[p], bookAmbient, analysed[i]);
                // Swapping with an empty string releases the memory, which clear() need not do.
                // The paragraph lists keep their length, so positions and counts stay valid, but
                // from here on the text exists only in the analysis.
                if (owned) std::string().swap((*owned)[c].paragraphs[p]);
            }
        }
    };
    // hardware_concurrency may return 0 when the number is unknown.
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    // At least 4 chunks per thread, and at most 8 threads. 448 paragraphs are 7 chunks, 7 / 4 = 1,
    // and run on the calling thread; 449 make 8 chunks and get 2 threads if the machine has them.
    const auto workers =
        static_cast<unsigned>(std::min<std::size_t>(chunks / 4, std::min(8u, hardware)));
    if (workers <= 1) {
        work();
        return analysed;
    }
    std::vector<std::jthread> threads;
    threads.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) threads.emplace_back(work);
    // Must happen before the return: the result is handed over before local variables are
    // destroyed, so leaving the join to the destructor could pass on a list still being filled.
    threads.clear();  // joins them
    return analysed;
}

// The builder's work. Given `owned` (the same chapters, ours to change), each
// chapter's paragraphs are freed once its beats are made, so a large book is
// not held twice over.
BuiltBook buildFrom(const std::string& title, const std::string& author, BookSourceFormat format,
                    const std::string& sourcePath, const std::vector<ExtractedChapter>& chapters,
                    std::vector<ExtractedChapter>* owned) {
    const std::string bookId = newBookId();

    // Gathered before the analysis, which may empty the paragraphs. Up to five are taken from the
    // first two chapters: if the first has 3, the second supplies 2.
    std::string opening;
    {
        std::size_t taken = 0;
        for (std::size_t c = 0;
             c < std::min<std::size_t>(chapters.size(), 2) && taken < kOpeningParagraphs; ++c) {
            for (const std::string& paragraph : chapters[c].paragraphs) {
                if (taken == kOpeningParagraphs) break;
                if (taken++ > 0) opening += ' ';
                opening += paragraph;
            }
        }
    }
    // Needed before the loop, as it is the ambience of paragraphs that match no keyword group.
    const AmbientSoundscape bookAmbient = detectAmbient(opening, AmbientSoundscape::studyFireplace);
    // The title counts here but not for the ambience. The flag applies to the whole book: it marks
    // every beat as technical and picks the image set.
    const bool scientific = isScientificText(opening + " " + title);

    std::vector<SceneBeat> beats;
    {
        std::size_t paragraphs = 0;
        for (const ExtractedChapter& chapter : chapters) paragraphs += chapter.paragraphs.size();
        // An upper limit, since a paragraph gives at most one beat.
        beats.reserve(paragraphs);
    }
    const ParagraphPositions where = paragraphPositions(chapters);
    std::vector<AnalysedParagraph> window;
    std::size_t windowStart = 0;
    std::vector<std::string> castNames;
    std::int64_t beatIndex = 0;
    std::int64_t page = 1;
    std::size_t onPage = 0;
    std::size_t next = 0;
    for (std::size_t c = 0; c < chapters.size(); ++c) {
        const ExtractedChapter& chapter = chapters[c];
        const std::size_t count = chapter.paragraphs.size();
        for (std::size_t p = 0; p < count; ++p) {
            // Counted before short paragraphs are skipped; otherwise the position would drift away
            // from `where` and later paragraphs would receive another's analysis.
            const std::size_t position = next++;
            // True at the very start, when the window is empty, and again at positions 8192, 16384
            // and so on. Replacing the window drops the previous analysis, so its entries must be
            // used up by then.
            if (position >= windowStart + window.size()) {
                windowStart = position;
                window = analyseParagraphs(chapters, owned, bookAmbient, where, position,
                                           std::min(where.size(), position + kAnalysisWindow));
            }
            AnalysedParagraph& paragraphFacts = window[position - windowStart];
            if (!paragraphFacts.kept) continue;
            std::string paragraph = std::move(paragraphFacts.text);

            // Done here and not on the threads, because the answer depends on the characters found
            // in earlier paragraphs.
            DetectedSpeaker speaker = speakerOf(std::move(paragraphFacts.clue), castNames);
            // Names are compared exactly. Once the cast is full, a sixth name still speaks its own
            // beats as a character but gets no voice profile.
            if (speaker.isCharacter && castNames.size() < kMaxCast &&
                std::find(castNames.begin(), castNames.end(), speaker.name) == castNames.end()) {
                castNames.push_back(speaker.name);
            }
            DetectedEmotion emotion = std::move(paragraphFacts.emotion);
            // Members are initialised in the order written, so the Spanish text is copied before
            // the English one takes the string over. Nothing is translated here: both languages
            // receive the same title and text.
            beats.push_back(SceneBeat{
                .id = bookId + "-b" + std::to_string(beatIndex),
                .bookId = bookId,
                .chapterIndex = static_cast<std::int64_t>(c + 1),
                .chapterTitleES = chapter.chapterTitle,
                .chapterTitleEN = chapter.chapterTitle,
                .pageIndex = page,
                .beatIndex = beatIndex,
                .speakerName = std::move(speaker.name),
                .speakerRole = speaker.isCharacter ? SpeakerRole::character : SpeakerRole::narrator,
                .textES = paragraph,
                .textEN = std::move(paragraph),
                .emotionES = std::move(emotion.es),
                .emotionEN = std::move(emotion.en),
                .foleyCue = paragraphFacts.foleyCue,
                .ambientScene = paragraphFacts.ambient,
                .visualPanelIndex = panelOfPage(page),
                .isTechnical = scientific,
            });
            ++beatIndex;
            // With three beats to a page, beat index 4 falls on page 2.
            if (++onPage == kBeatsPerPage) {
                ++page;
                onPage = 0;
            }
        }
    }

    std::int64_t totalPages = 1;
    // Taken from the beats and not from `page`, which has already moved on when the last page is
    // full: after 6 beats `page` is 3, but the last beat is on page 2. A book without beats has 1
    // page.
    for (const SceneBeat& beat : beats) totalPages = std::max(totalPages, beat.pageIndex);
    const std::string protagonist =
        castNames.empty() ? std::string(kProtagonist) : castNames.front();

    std::vector<CharacterVoiceProfile> cast;
    // The narrator comes first and is present even if no beat uses it, so the cast has from one to
    // six entries.
    cast.push_back(CharacterVoiceProfile{
        .id = bookId + "-narrator",
        .name = kNarrator,
        .role = SpeakerRole::narrator,
        .voiceTintHex = "#2B8AFF",
        .pitchMultiplier = 0.96f,
        .rateMultiplier = 0.98f,
        .timbreHintES = "Voz narrativa cálida",
        .timbreHintEN = "Warm narrative voice",
        .traitsES = "Conduce la atmósfera general del libro.",
        .traitsEN = "Guides the overall atmosphere of the book.",
    });
    // Order of first appearance fixes both the id number and the row of tint and pitch.
    for (std::size_t i = 0; i < castNames.size(); ++i) {
        const CastRow& row = kCharacterRows[i % kMaxCast];
        cast.push_back(CharacterVoiceProfile{
            .id = bookId + "-char-" + std::to_string(i),
            .name = castNames[i],
            .role = SpeakerRole::character,
            .voiceTintHex = row.tint,
            .pitchMultiplier = row.pitch,
            .rateMultiplier = 1.0f,
            .timbreHintES = "Voz dedicada de personaje",
            .timbreHintEN = "Dedicated character voice",
            .traitsES = "Personaje detectado en la obra " + title + ".",
            .traitsEN = "Character detected in " + title + ".",
        });
    }

    const std::string setting = text::graphemePrefix(opening, kSettingCharacters);
    AnchorPhotoProfile anchor{
        .anchorAssetName = scientific ? "brannoch_01" : "studio_hero",
        .eraAndSettingES = "Escenario extraído de apertura: " + setting,
        .eraAndSettingEN = "Opening scene setting: " + setting,
        .protagonistAppearanceES =
            protagonist + " con coherencia visual fijada desde el capítulo inicial.",
        .protagonistAppearanceEN =
            protagonist + " with visual consistency locked from the opening chapter.",
        .paletteDirective = "#0F172A slate · #D4AF37 champagne gold · #2B8AFF cobalt accent",
        .cameraAndLighting = "Tactile studio lighting, 16:9 widescreen, zero text",
    };

    // Whole-number thirds, with the remainder going to the last panel: 10 pages give 3 and 6, so
    // the panels cover pages 1-3, 4-6 and 7-10.
    const std::int64_t third = totalPages / 3;
    const std::int64_t twoThirds = (2 * totalPages) / 3;
    // Built while `anchor` still holds its values: the first panel copies the anchor's image name,
    // and the record below takes the anchor away.
    std::vector<VisualPanelItem> panels = {
        VisualPanelItem{
            .id = bookId + "-p1",
            .index = 1,
            .titleES = "Escena Ancla · Apertura",
            .titleEN = "Anchor Scene · Opening",
            .captionES = "Referencia visual principal de " + title + ".",
            .captionEN = "Primary visual anchor for " + title + ".",
            .assetName = anchor.anchorAssetName,
            .pageStart = 1,
            .pageEnd = std::max<std::int64_t>(1, third),
            .motionCaptionES = "Plano de apertura con iluminación cálida",
            .motionCaptionEN = "Opening establishing shot with warm light",
        },
        VisualPanelItem{
            .id = bookId + "-p2",
            .index = 2,
            .titleES = "Toma 2 · Desarrollo",
            .titleEN = "Take 2 · Development",
            .captionES = "Continuidad escénica fijada a la Foto Ancla.",
            .captionEN = "Scene continuity locked to the Anchor Photo.",
            .assetName = scientific ? "brannoch_02" : "spatial_room",
            .pageStart = third + 1,
            .pageEnd = std::max<std::int64_t>(2, twoThirds),
            .motionCaptionES = "Travelling suave sobre detalles de la escena",
            .motionCaptionEN = "Smooth pan across key scene details",
        },
        VisualPanelItem{
            .id = bookId + "-p3",
            .index = 3,
            .titleES = "Toma 3 · Clímax",
            .titleEN = "Take 3 · Climax",
            .captionES = "Cierre visual coherente sin adelantar spoilers.",
            .captionEN = "Coherent closing visual without spoilers.",
            .assetName = scientific ? "brannoch_03" : "studio_hero",
            .pageStart = std::max<std::int64_t>(2, twoThirds + 1),
            .pageEnd = totalPages,
            .motionCaptionES = "Plano dramático con enfoque dorado",
            .motionCaptionEN = "Dramatic frame with golden focus",
        },
    };

    BookRecord book{
        .id = bookId,
        .titleES = title,
        .titleEN = title,
        .author = author,
        .format = format,
        .sourcePath = sourcePath,
        .totalPages = totalPages,
        .currentBookmarkPage = 1,
        .isBundledClassic = false,
        .isScientificCanvasEnabled = scientific,
        .defaultAmbient = bookAmbient,
        .protagonistName = protagonist,
        .anchorProfile = std::move(anchor),
        .cast = std::move(cast),
        .panels = std::move(panels),
        .addedAtEpoch = secondsSince1970(),
    };
    return {std::move(book), std::move(beats)};
}

}  // namespace

// With no owned list passed, the caller's chapters stay untouched and the source text remains in
// memory beside the beats.
BuiltBook buildBookAndBeats(const std::string& title, const std::string& author,
                            BookSourceFormat format, const std::string& sourcePath,
                            const std::vector<ExtractedChapter>& chapters) {
    return buildFrom(title, author, format, sourcePath, chapters, nullptr);
}

// Passes the same list twice, once to read and once to empty. Afterwards the caller's chapters
// still have their titles and number of paragraphs, but the paragraphs are empty strings.
BuiltBook buildBookAndBeats(const std::string& title, const std::string& author,
                            BookSourceFormat format, const std::string& sourcePath,
                            std::vector<ExtractedChapter>&& chapters) {
    return buildFrom(title, author, format, sourcePath, chapters, &chapters);
}

}  // namespace zorv::ingest
