/*
 * Turns a question about a book into a finished dialogue message, and also builds shortcut
 * questions and a short recap. A question is trimmed first, then goes either down a path limited
 * to the bookmark page or down one that reads the whole book and the other books in the index.
 * Both paths search first, fall back to the book's last beats when nothing is found, and then
 * build citations and localized text from the same chosen beats. The page limit travels as an
 * optional number, where no value means the whole book. No call changes the engine, so calls need
 * no particular order.
 */
#include "dialogue/zorv_dialogue_engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "library/bundled_classics_catalog.h"
#include "library/zorvane_index.h"
#include "model/l10n.h"
#include "model/uuid.h"
#include "text/case_mapping.h"
#include "text/graphemes.h"
#include "text/trimming.h"

namespace zorv {

namespace {

// Words that name an ending; a protagonist question holding one is never answered
// with what lies ahead.
constexpr std::array<std::string_view, 15> kSpoilerWords = {
    "culpable",   "final",   "morland", "carbon", "llave maestra",
    "telegrama",  "reading", "culprit", "ending", "coal",
    "master key", "forged",  "eclipse", "1919",   "pellondry",
};

// Searched when the question itself finds nothing outside the current book. It mixes Spanish and
// English words and does not depend on the answer's language.
constexpr std::string_view kCrossReferenceQuery = "reloj tiempo clock time luz tren train";

// This and the next two limits go to text::graphemePrefix. Cutting the std::string at the same
// number of bytes could split an accented letter in two.
constexpr std::size_t kRecapSnippetLength = 130;
constexpr std::size_t kCitationExcerptLength = 140;
constexpr std::size_t kLockSummaryLength = 115;
constexpr std::int64_t kProtagonistHits = 4;
constexpr std::int64_t kPrimaryHits = 4;
// Larger than the two beats kept, because this search also covers the current book, whose beats
// are dropped afterwards. If 6 of 8 hits belong to the current book, 2 remain; if all 8 do, the
// fallback query runs.
constexpr std::int64_t kCrossHits = 8;
constexpr std::int64_t kCrossFallbackHits = 6;
// Applied after a search for up to kPrimaryHits, so with 4 hits the first 3 in search order are
// told and cited.
constexpr std::size_t kKeptPrimary = 3;
constexpr std::size_t kKeptCross = 2;
// The recap's snippets, and an answer's evidence when nothing was found: the last beats.
constexpr std::size_t kRecapBeats = 2;
constexpr std::size_t kFallbackEvidence = 2;

// One suggested-question set: three Spanish and three English texts. A text
// flagged with `pageSuffix` is followed by the bookmark page and `suffix`.
struct Question {
    const char* es;
    const char* en;
    bool pageSuffix;
    // Both suffixes are read only when pageSuffix is set. With bookmark 12, "What clues stand out
    // up to page " and "?" give "What clues stand out up to page 12?".
    const char* suffixES;
    const char* suffixEN;
};
using QuestionSet = std::array<Question, 3>;

// The third question holds a word from kSpoilerWords in both languages ("culpable", "culprit"), so
// asking it in protagonist mode gives the locked answer wherever the bookmark stands.
constexpr QuestionSet kSherlockProtagonist = {{
    {"¿Qué pistas tenemos hasta la página ", "What clues stand out up to page ", true, "?", "?"},
    {"¿Por qué importaba el barro en las botas?", "Why did the guard's boots matter?", false, "",
     ""},
    {"¿Quién fue el culpable al final?", "Who is the real culprit at the end?", false, "", ""},
}};
// These may name the culprit freely: the deep-author path never checks kSpoilerWords.
constexpr QuestionSet kSherlockDeepAuthor = {{
    {"Explica el arco deductivo completo y al culpable",
     "Explain the full deduction arc & culprit reveal", false, "", ""},
    {"Compara el método de Holmes con la Relatividad",
     "Compare Holmes's method with Brannoch's Relativity", false, "", ""},
    {"¿Cómo estructura la trama el reloj de latón?", "How does the brass watch structure the plot?",
     false, "", ""},
}};
// The eclipse question contains "eclipse" and "1919", so like the culprit question it is locked in
// protagonist mode at any bookmark.
constexpr QuestionSet kRelativityProtagonist = {{
    {"¿Por qué se frena el reloj del tren?", "Why does the moving train clock slow down?", false,
     "", ""},
    {"Explica la curvatura hasta la página ", "Explain spacetime curvature up to page ", true, "",
     ""},
    {"¿Qué demostró el eclipse de 1919?", "What happened in the 1919 eclipse?", false, "", ""},
}};
constexpr QuestionSet kRelativityDeepAuthor = {{
    {"Conecta Relatividad Especial, General y el eclipse de 1919",
     "Connect Special & General Relativity to the 1919 proof", false, "", ""},
    {"Compara el papel del reloj y el tiempo en mi colección",
     "Compare time as evidence across my library", false, "", ""},
    {"Resume la tesis geométrica completa", "Summarize the mathematical intuition clearly", false,
     "", ""},
}};
// Serves each book that is not one of the two bundled ids, so the texts must make sense for any
// title.
constexpr QuestionSet kOtherProtagonist = {{
    {"¿Qué ha ocurrido hasta la página ", "What has happened up to page ", true, "?", "?"},
    {"¿Qué detalle te preocupa en esta escena?", "What are you noticing right now?", false, "", ""},
    {"¿Quiénes son las figuras clave hasta aquí?", "Who are the key figures so far?", false, "",
     ""},
}};
constexpr QuestionSet kOtherDeepAuthor = {{
    {"Sintetiza la tesis central completa del libro", "Synthesize the book's central thesis", false,
     "", ""},
    {"Cruza los temas con el resto de mi colección", "Cross-reference themes with my other books",
     false, "", ""},
    {"Resume los giros clave con citas de página",
     "List the pivotal turning points with page citations", false, "", ""},
}};

std::string pageLabel(AppLanguage language) { return L10n::s("Pág.", "Pg.", language); }

std::string number(std::int64_t value) { return std::to_string(value); }

// The title is passed in because the beat supplies only its book's id. The excerpt is a shortened
// copy, so a citation stays valid after the beats it came from are gone.
CitationReference citationFor(const SceneBeat& beat, const std::string& bookTitle,
                              AppLanguage language) {
    return CitationReference{
        .id = newUuidString(),
        .bookId = beat.bookId,
        .bookTitle = bookTitle,
        .pageIndex = beat.pageIndex,
        .speakerName = beat.speakerName,
        .excerpt = text::graphemePrefix(beat.text(language), kCitationExcerptLength),
    };
}

// The question is folded but the word list is not, so new words must be added already folded:
// lower case and without accents, as "carbon" is to match "Carbón". The match is on any part of
// the text, not on whole words: "finalmente" counts because it contains "final".
bool containsSpoilerWord(std::string_view question) {
    const std::string folded = text::foldCaseAndAccents(question);
    return std::any_of(kSpoilerWords.begin(), kSpoilerWords.end(), [&](std::string_view word) {
        return folded.find(word) != std::string::npos;
    });
}

// Takes the vector by value so that a search result can be moved in and filtered in place. The
// remaining beats keep their search order, which later decides which ones survive the cut.
std::vector<SceneBeat> otherBooksOnly(std::vector<SceneBeat> beats, const std::string& bookId) {
    std::erase_if(beats, [&](const SceneBeat& beat) { return beat.bookId == bookId; });
    return beats;
}

}  // namespace

std::vector<std::string> ZorvDialogueEngine::suggestedQuestions(const BookRecord& book,
                                                                DialogueMode mode,
                                                                AppLanguage language) const {
    const bool protagonist = mode == DialogueMode::protagonistSpoilerSafe;
    const QuestionSet* set = nullptr;
    if (book.id == BundledClassicsCatalog::sherlockBookId) {
        set = protagonist ? &kSherlockProtagonist : &kSherlockDeepAuthor;
    } else if (book.id == BundledClassicsCatalog::relativityBookId) {
        set = protagonist ? &kRelativityProtagonist : &kRelativityDeepAuthor;
    } else {
        set = protagonist ? &kOtherProtagonist : &kOtherDeepAuthor;
    }
    std::vector<std::string> questions;
    for (const Question& q : *set) {
        std::string text = L10n::s(q.es, q.en, language);
        if (q.pageSuffix)
            text += number(book.currentBookmarkPage) + L10n::s(q.suffixES, q.suffixEN, language);
        questions.push_back(std::move(text));
    }
    return questions;
}

// Gives for example "[Pg. 12 · Name] text", with only the text shortened, not the speaker's name.
std::string ZorvDialogueEngine::recapSnippet(const SceneBeat& beat, AppLanguage language) {
    return "[" + pageLabel(language) + " " + number(beat.pageIndex) + " · " + beat.speakerName +
           "] " + text::graphemePrefix(beat.text(language), kRecapSnippetLength);
}

// Gives up to `count` beats in reading order, fewer when the book or the page limit offers fewer.
// Beats read from the index are owned by the result; with `bookBeats` the result only points into
// the caller's vector, which must stay alive and unchanged while the result is used.
ZorvDialogueEngine::ToldBeats ZorvDialogueEngine::lastBeats(const BookRecord& book,
                                                            std::optional<std::int64_t> maxPage,
                                                            std::size_t count,
                                                            BookBeats bookBeats) const {
    if (bookBeats == nullptr) return ToldBeats(m_index.lastBeats(book.id, maxPage, count));
    std::vector<const SceneBeat*> last;
    for (auto beat = bookBeats->rbegin(); beat != bookBeats->rend() && last.size() < count;
         ++beat) {
        // A beat past the limit is skipped without counting. For pages 1, 2, 3, 5, 6 with limit 3
        // and count 2, the walk passes 6 and 5, then takes 3 and 2.
        if (!maxPage || beat->pageIndex <= *maxPage) last.push_back(&*beat);
    }
    // The walk went backwards, so 3, 2 becomes 2, 3. The lock summary relies on this order when it
    // quotes the last beat.
    std::reverse(last.begin(), last.end());
    return ToldBeats(std::move(last));
}

std::vector<std::string> ZorvDialogueEngine::chapterTitles(const BookRecord& book,
                                                           std::int64_t maxPage,
                                                           AppLanguage language,
                                                           BookBeats bookBeats) const {
    if (bookBeats == nullptr) return m_index.chapterTitles(book.id, maxPage, language);
    std::vector<std::string> titles;
    // These views must refer to the title strings inside the caller's beats. Views into `titles`
    // would not do, since its strings move when the vector grows. This also needs chapterTitle to
    // return a reference: a title returned by value would be gone after one round.
    std::unordered_set<std::string_view> seen;
    for (const SceneBeat& beat : *bookBeats) {
        // Skips rather than stops, so a later beat with a lower page is still considered.
        if (beat.pageIndex > maxPage) continue;
        const std::string& title = beat.chapterTitle(language);
        // Neighbouring beats often share a chapter, and this comparison spares them the set
        // lookup. The set catches a title that comes back later: A, A, B, A gives A, B.
        if (!titles.empty() && title == titles.back()) continue;
        if (seen.insert(title).second) titles.push_back(title);
    }
    return titles;
}

std::string ZorvDialogueEngine::tenSecondSpoilerSafeRecap(const BookRecord& book,
                                                          AppLanguage language,
                                                          BookBeats bookBeats) const {
    // The same bound limits both the beats and the chapter titles, so that not even a later
    // chapter's name appears in the recap.
    const std::int64_t bookmark = book.currentBookmarkPage;
    // The two last beats and the chapters' titles are all the recap tells of the beats up
    // to the bookmark: no other beat's text is read.
    const ToldBeats last = lastBeats(book, bookmark, kRecapBeats, bookBeats);
    const std::string title = book.title(language);
    // No beat up to the bookmark means there is nothing to sum up, so the reader gets an
    // invitation to start instead of a recap with empty parts.
    if (last.beats().empty()) {
        return L10n::s("Aún estás comenzando " + title +
                           ". Pulsa Teatro Multi-Voz para iniciar la primera escena.",
                       "You are just beginning " + title +
                           ". Press Multi-Voice Theater to start the opening scene.",
                       language);
    }

    std::string chapters;
    for (const std::string& chapter : chapterTitles(book, bookmark, language, bookBeats)) {
        if (!chapters.empty()) chapters += " → ";
        chapters += chapter;
    }

    std::string snippets;
    for (const SceneBeat* beat : last.beats()) {
        if (!snippets.empty()) snippets += " ";
        snippets += recapSnippet(*beat, language);
    }

    const std::string pages = number(bookmark);
    const std::string total = number(book.totalPages);
    return L10n::s("Resumen 10s protegido (hasta Pág. " + pages + " de " + total + " · " +
                       chapters + "): " + snippets,
                   "Protected 10s recap (up to Pg. " + pages + " of " + total + " · " + chapters +
                       "): " + snippets,
                   language);
}

DialogueMessage ZorvDialogueEngine::answer(std::string_view question, const BookRecord& book,
                                           DialogueMode mode, AppLanguage language,
                                           BookBeats bookBeats) const {
    // Both answer paths receive the trimmed text, and it is also what the message stores as its
    // question.
    const std::string trimmed = text::trimWhitespaceAndNewlines(question);
    // A blank question is answered here without reading the index. The message still carries the
    // bookmark as its bound in protagonist mode, like a real answer.
    if (trimmed.empty()) {
        const bool protagonist = mode == DialogueMode::protagonistSpoilerSafe;
        return DialogueMessage{
            .id = newUuidString(),
            .mode = mode,
            .question = trimmed,
            .answer = L10n::s("Escribe o dicta una pregunta para comenzar.",
                              "Type or speak a question to begin.", language),
            .citations = {},
            .spoilerBoundPage =
                protagonist ? std::optional<std::int64_t>(book.currentBookmarkPage) : std::nullopt,
            .blockedFutureSpoiler = false,
            .timestamp = std::chrono::system_clock::now(),
        };
    }
    // Only this mode lifts the page limit. Any other value takes the path below, which stays
    // behind the bookmark.
    if (mode == DialogueMode::deepAuthorCollection)
        return answerDeepAuthor(trimmed, book, language, bookBeats);
    return answerProtagonist(trimmed, book, language, bookBeats);
}

// The dots are added whatever the length of the text, so they do not show that something was cut.
std::string ZorvDialogueEngine::spoilerLockSummary(const SceneBeat& beat, AppLanguage language) {
    return "\"" + text::graphemePrefix(beat.text(language), kLockSummaryLength) + "...\" (" +
           pageLabel(language) + " " + number(beat.pageIndex) + ")";
}

// Searches up to the bookmark, decides whether to lock, then words the answer from the evidence. A
// locked answer quotes one shortened beat; an open one gives the full text of each. Both cite all
// the evidence.
DialogueMessage ZorvDialogueEngine::answerProtagonist(const std::string& question,
                                                      const BookRecord& book, AppLanguage language,
                                                      BookBeats bookBeats) const {
    const std::int64_t bound = book.currentBookmarkPage;
    std::vector<SceneBeat> hits = m_index.searchBeats(question, book.id, bound, kProtagonistHits);
    const bool futureMatch = m_index.hasMatchesStrictlyAfter(question, book.id, bound);
    // A spoiler word locks even when there are hits; a later match locks only when there are none.
    // With bookmark 40, matches on pages 12 and 90 give an open answer, a match on page 90 alone
    // locks, and no match at all gives an open answer from the last beats. This must be computed
    // before `hits` is moved from below.
    const bool locked = containsSpoilerWord(question) || (futureMatch && hits.empty());

    // Of the beats known up to the bound, only the last two may be told.
    ToldBeats evidence = hits.empty() ? lastBeats(book, bound, kFallbackEvidence, bookBeats)
                                      : ToldBeats(std::move(hits));
    // Holds the bound for both sources of evidence before anything is cited or told. Only pointers
    // are removed, so those left still point to valid beats.
    std::erase_if(evidence.beats(), [&](const SceneBeat* beat) { return beat->pageIndex > bound; });

    const std::string title = book.title(language);
    std::vector<CitationReference> citations;
    for (const SceneBeat* beat : evidence.beats())
        citations.push_back(citationFor(*beat, title, language));

    const std::string k = number(bound);
    std::string answerText;
    if (locked) {
        // back() on an empty vector is undefined, and a bookmark before the first beat leaves no
        // evidence. The summary is then empty and the lock text stands without a quotation.
        const std::string summary = evidence.beats().empty()
                                        ? std::string()
                                        : spoilerLockSummary(*evidence.beats().back(), language);
        answerText = L10n::s(
            book.protagonistName + " (Candado Anti-Spoiler activo en Pág. " + k +
                "): No puedo adelantarte lo que aún no hemos vivido más allá de la página " + k +
                ". Por ahora solo sabemos con certeza lo ocurrido hasta aquí: " + summary +
                " Cuando avances tu marcador o cambies a «Autor Profundo», podremos analizar toda "
                "la obra.",
            book.protagonistName + " (Anti-Spoiler Lock active at Pg. " + k +
                "): I cannot reveal anything beyond page " + k +
                " before we experience it together. So far we only know for certain: " + summary +
                " Move your bookmark forward or switch to «Deep Author» to examine the entire "
                "book.",
            language);
    } else {
        // Each beat's text is appended once: a beat told may be millions of characters long.
        answerText = L10n::s(book.protagonistName + " (en Pág. " + k +
                                 ", sin spoilers): Hasta este punto de nuestra historia, esto es "
                                 "lo que tengo comprobado:\n",
                             book.protagonistName + " (at Pg. " + k +
                                 ", spoiler-free): Up to this point in our story, here is what I "
                                 "know for certain:\n",
                             language);
        // answerText already holds the heading, so its being empty cannot tell whether a line
        // break is due.
        bool first = true;
        for (const SceneBeat* beat : evidence.beats()) {
            if (!std::exchange(first, false)) answerText += "\n";
            answerText += "• (" + pageLabel(language) + " " + number(beat->pageIndex) + ") ";
            answerText += beat->text(language);
        }
    }

    return DialogueMessage{
        .id = newUuidString(),
        .mode = DialogueMode::protagonistSpoilerSafe,
        .question = question,
        .answer = std::move(answerText),
        .citations = std::move(citations),
        .spoilerBoundPage = bound,
        .blockedFutureSpoiler = locked,
        .timestamp = std::chrono::system_clock::now(),
    };
}

// Combines beats of this book, without a page limit, with beats of other books. The text and the
// citations are built from the same trimmed lists, so the cuts must come before both.
DialogueMessage ZorvDialogueEngine::answerDeepAuthor(const std::string& question,
                                                     const BookRecord& book, AppLanguage language,
                                                     BookBeats bookBeats) const {
    std::map<std::string, BookRecord> library;
    for (BookRecord& listed : m_index.listBooks()) {
        // The id is copied out first because the record, id included, is moved into the map by the
        // same call that needs the key.
        std::string id = listed.id;
        library.emplace(std::move(id), std::move(listed));
    }

    std::vector<SceneBeat> found =
        m_index.searchBeats(question, book.id, std::nullopt, kPrimaryHits);
    ToldBeats primary = found.empty() ? lastBeats(book, std::nullopt, kFallbackEvidence, bookBeats)
                                      : ToldBeats(std::move(found));

    // A search with no book id covers the whole library, so the current book's own beats are taken
    // out to leave real cross-references.
    std::vector<SceneBeat> cross = otherBooksOnly(
        m_index.searchBeats(question, std::nullopt, std::nullopt, kCrossHits), book.id);
    if (cross.empty()) {
        cross = otherBooksOnly(m_index.searchBeats(kCrossReferenceQuery, std::nullopt, std::nullopt,
                                                   kCrossFallbackHits),
                               book.id);
    }
    // Drops pointers only, not the beats they refer to. The fallback gives at most 2 beats, so
    // this cut affects search results alone.
    if (primary.beats().size() > kKeptPrimary) primary.beats().resize(kKeptPrimary);
    if (cross.size() > kKeptCross) cross.resize(kKeptCross);

    const std::string currentTitle = book.title(language);
    auto titleOf = [&](const std::string& bookId) {
        const auto found = library.find(bookId);
        // A book id that is not in the listing takes the current book's title, so a citation is
        // never left without one.
        return found != library.end() ? found->second.title(language) : currentTitle;
    };

    std::vector<CitationReference> citations;
    for (const SceneBeat* beat : primary.beats())
        citations.push_back(citationFor(*beat, titleOf(beat->bookId), language));
    for (const SceneBeat& beat : cross)
        citations.push_back(citationFor(beat, titleOf(beat.bookId), language));

    std::string lines;
    for (const SceneBeat* beat : primary.beats()) {
        if (!lines.empty()) lines += "\n";
        lines += "• [" + currentTitle + " · " + pageLabel(language) + " " +
                 number(beat->pageIndex) + "] ";
        lines += beat->text(language);
    }

    std::string crossSection;
    if (!cross.empty()) {
        // Only the first cross beat is told in the text; a second one appears just among the
        // citations. The reference stays good because `cross` is not changed after the cut.
        const SceneBeat& first = cross.front();
        const auto found = library.find(first.bookId);
        // The section's heading needs the other book's title, so without a listed record the whole
        // section is left out.
        if (found != library.end()) {
            const std::string crossTitle = found->second.title(language);
            const std::string page = number(first.pageIndex);
            crossSection =
                L10n::s("\n\nCruce en tu colección (" + crossTitle + " · Pág. " + page + "): ",
                        "\n\nCollection cross-reference (" + crossTitle + " · Pg. " + page + "): ",
                        language);
            crossSection += first.text(language);
        }
    }

    const std::string total = number(book.totalPages);
    std::string answerText =
        L10n::s("Autor Profundo (obra completa · " + total + " págs. + colección local):\n",
                "Deep Author (full work · " + total + " pgs + local collection):\n", language);
    // With no primary beats `lines` is empty, and the answer is the heading followed by the
    // cross-reference, if there is one.
    answerText += lines;
    answerText += crossSection;

    return DialogueMessage{
        .id = newUuidString(),
        .mode = DialogueMode::deepAuthorCollection,
        .question = question,
        .answer = std::move(answerText),
        .citations = std::move(citations),
        .spoilerBoundPage = std::nullopt,
        .blockedFutureSpoiler = false,
        .timestamp = std::chrono::system_clock::now(),
    };
}

}  // namespace zorv
