/*
 * Puts questions and recap requests to a dialogue engine that reads its beats from an index, and
 * checks the wording, the citations and the spoiler bound of what comes back. Protagonist mode
 * stays at or before the book's bookmark page and locks when the question points past it; deep
 * author mode uses the whole book and adds a cross-reference from other books. The fixture tests
 * share one index seeded with the bundled classics, while the later standalone tests build their
 * own so that rows read and library size are under their control. Beats must be upserted before
 * the engine is asked, since its evidence comes from the index or from beats passed in by pointer.
 */
#include <gtest/gtest.h>

#include "dialogue/zorv_dialogue_engine.h"
#include "library/bundled_classics_catalog.h"
#include "library/zorvane_index.h"
#include "library_test_books.h"
#include "support/text_rows_read.h"

using namespace zorv;
using testbooks::makeBeat;
using testbooks::makeBook;

namespace {

// These three texts repeat the English wording of the first seeded Sherlock beats, on pages 1, 1
// and 2. They are compared exactly, so a change to the seeded wording has to be made here too.
const char* const kSherlockB0EN =
    "A fine rain glazed the cobblestones of Paddington Station as the eleven o'clock express "
    "whistle sliced through "
    "November's thick fog.";
const char* const kSherlockB1EN =
    "Observe the guard's boots, Watson: reddish Surrey clay on a night when this train supposedly "
    "never left central "
    "London.";
const char* const kSherlockB2EN =
    "Extraordinary, Holmes. Yet the diplomatic dispatch vanished inside a compartment bolted from "
    "within, without a "
    "single broken window.";

class DialogueTest : public testing::Test {
protected:
    // Seeding has to come before the two loads, because their results are dereferenced without a
    // check. The engine is built from the index, and members are initialised in declaration order,
    // so index must stay declared above engine.
    DialogueTest() : index(std::nullopt), engine(index) {
        index.seedBundledClassicsIfNeeded();
        sherlock = *index.loadBook(std::string(BundledClassicsCatalog::sherlockBookId));
        relativity = *index.loadBook(std::string(BundledClassicsCatalog::relativityBookId));
    }

    // Checks a message in two ways: its citations must belong to this book and lie no further than
    // the bookmark, and its answer must not contain the opening of a later beat. The second check
    // catches text that leaks into the answer without being cited.
    void expectWithinBookmark(const DialogueMessage& message, const BookRecord& book) {
        for (const CitationReference& citation : message.citations) {
            EXPECT_EQ(citation.bookId, book.id);
            EXPECT_LE(citation.pageIndex, book.currentBookmarkPage) << message.question;
        }
        for (const SceneBeat& later : index.beats(book.id)) {
            // The bookmark page itself counts as read, so with a bookmark of 2 the forbidden beats
            // start at page 3.
            if (later.pageIndex <= book.currentBookmarkPage) continue;
            // Matching the first 30 bytes, not the full text, also finds a later beat that was
            // quoted in shortened form. A shorter text is searched for whole, and an empty one
            // would be found at position 0 and fail the check, so later beats need text in both
            // languages.
            EXPECT_EQ(message.answer.find(later.textES.substr(0, 30)), std::string::npos)
                << message.question;
            EXPECT_EQ(message.answer.find(later.textEN.substr(0, 30)), std::string::npos)
                << message.question;
        }
    }

    ZorvaneIndex index;
    ZorvDialogueEngine engine;
    BookRecord sherlock;
    BookRecord relativity;
};

TEST_F(DialogueTest, RecapOfTheDetectiveAtItsFirstBookmark) {
    // Three beats lie within the bookmark, and the recap tells the last two in book order. Its
    // excerpts are cut by length: the second text has 132 characters and stops after 130, which is
    // why it ends in "windo", while the first has 119 and stays whole.
    EXPECT_EQ(engine.tenSecondSpoilerSafeRecap(sherlock, AppLanguage::english),
              "Protected 10s recap (up to Pg. 2 of 6 · Ch. 1 · The Midnight Platform): [Pg. 1 · "
              "Sherlock Holmes] "
              "Observe the guard's boots, Watson: reddish Surrey clay on a night when this train "
              "supposedly never "
              "left central London. [Pg. 2 · Dr. John Watson] Extraordinary, Holmes. Yet the "
              "diplomatic dispatch "
              "vanished inside a compartment bolted from within, without a single broken windo");
}

TEST_F(DialogueTest, RecapNamesEachChapterOnceAndNeverLooksAhead) {
    // Five pages with the bookmark on 2, so the beat on page 3 and its chapter C must not show. Up
    // to there the chapters run A, B, A, and the header gives "A → B": names are gathered from all
    // the beats reached, in order of first appearance, not just from the two told, which would
    // have given B first.
    BookRecord book = makeBook("r", 5, 2, 10.0, "Faro", "Lighthouse");
    index.upsert(book, {makeBeat("r", 0, 1, "uno", "one", "A", "A"),
                        makeBeat("r", 1, 1, "dos", "two", "B", "B"),
                        makeBeat("r", 2, 2, "tres", "three", "A", "A"),
                        makeBeat("r", 3, 3, "cuatro", "four", "C", "C")});
    EXPECT_EQ(engine.tenSecondSpoilerSafeRecap(book, AppLanguage::spanish),
              "Resumen 10s protegido (hasta Pág. 2 de 5 · A → B): [Pág. 1 · Narrador] dos [Pág. 2 "
              "· Narrador] tres");

    // With the bookmark on page 1, a single beat is within reach. The recap then tells one beat
    // instead of two, and the chapter list has no arrow.
    book.currentBookmarkPage = 1;
    index.upsert(book, {makeBeat("r", 0, 1, "uno", "one", "A", "A"),
                        makeBeat("r", 1, 3, "dos", "two", "B", "B")});
    EXPECT_EQ(engine.tenSecondSpoilerSafeRecap(book, AppLanguage::english),
              "Protected 10s recap (up to Pg. 1 of 5 · A): [Pg. 1 · Narrador] one");

    // The sole beat is on page 4 and the bookmark on 1, so there is nothing to recap. The opening
    // prompt takes its place, with the book's title in the language asked for.
    index.upsert(book, {makeBeat("r", 0, 4, "uno")});
    EXPECT_EQ(engine.tenSecondSpoilerSafeRecap(book, AppLanguage::spanish),
              "Aún estás comenzando Faro. Pulsa Teatro Multi-Voz para iniciar la primera escena.");
    EXPECT_EQ(
        engine.tenSecondSpoilerSafeRecap(book, AppLanguage::english),
        "You are just beginning Lighthouse. Press Multi-Voice Theater to start the opening scene.");
}

TEST_F(DialogueTest, SuggestedQuestionsFollowTheBookModeAndBookmark) {
    EXPECT_EQ(engine.suggestedQuestions(relativity, DialogueMode::protagonistSpoilerSafe,
                                        AppLanguage::spanish),
              (std::vector<std::string>{"¿Por qué se frena el reloj del tren?",
                                        "Explica la curvatura hasta la página 3",
                                        "¿Qué demostró el eclipse de 1919?"}));
    EXPECT_EQ(engine.suggestedQuestions(sherlock, DialogueMode::protagonistSpoilerSafe,
                                        AppLanguage::english)[0],
              "What clues stand out up to page 2?");
    EXPECT_EQ(engine.suggestedQuestions(sherlock, DialogueMode::deepAuthorCollection,
                                        AppLanguage::english)[1],
              "Compare Holmes's method with Brannoch's Relativity");
    // This record is never put in the index, so the suggestions have to come from the record
    // alone. A book that is not one of the classics gets general questions, with its bookmark
    // page, 12, filled in.
    const BookRecord imported = makeBook("imported", 40, 12, 5.0);
    EXPECT_EQ(engine.suggestedQuestions(imported, DialogueMode::protagonistSpoilerSafe,
                                        AppLanguage::english),
              (std::vector<std::string>{"What has happened up to page 12?",
                                        "What are you noticing right now?",
                                        "Who are the key figures so far?"}));
    EXPECT_EQ(engine.suggestedQuestions(imported, DialogueMode::deepAuthorCollection,
                                        AppLanguage::spanish)[2],
              "Resume los giros clave con citas de página");
}

TEST_F(DialogueTest, AnEmptyQuestionAsksForOne) {
    // A question of nothing but whitespace is trimmed to empty and gets a prompt, with no evidence
    // gathered and no lock. The message still carries the bound of its mode: page 2 for the
    // protagonist, no value for the deep author.
    const auto message = engine.answer(" \n\t ", sherlock, DialogueMode::protagonistSpoilerSafe,
                                       AppLanguage::english);
    EXPECT_EQ(message.answer, "Type or speak a question to begin.");
    EXPECT_EQ(message.question, "");
    EXPECT_EQ(message.spoilerBoundPage, 2);
    EXPECT_TRUE(message.citations.empty());
    EXPECT_FALSE(message.blockedFutureSpoiler);
    const auto author =
        engine.answer("", sherlock, DialogueMode::deepAuthorCollection, AppLanguage::spanish);
    EXPECT_EQ(author.answer, "Escribe o dicta una pregunta para comenzar.");
    EXPECT_FALSE(author.spoilerBoundPage);
}

TEST_F(DialogueTest, AQuestionFoundOnlyAheadIsLocked) {
    const auto message = engine.answer("  ¿Dónde estaba el reloj?\n", sherlock,
                                       DialogueMode::protagonistSpoilerSafe, AppLanguage::spanish);
    EXPECT_EQ(message.question, "¿Dónde estaba el reloj?");
    EXPECT_TRUE(message.blockedFutureSpoiler);
    EXPECT_EQ(message.spoilerBoundPage, 2);
    EXPECT_EQ(message.mode, DialogueMode::protagonistSpoilerSafe);
    // The quoted beat is cut to 115 characters plus three dots, ending in "ven...", whereas the
    // citation of the same beat below keeps the full sentence. The count is in characters, not
    // bytes; the accented letters would make it 119 bytes.
    EXPECT_EQ(message.answer,
              "Sherlock Holmes (Candado Anti-Spoiler activo en Pág. 2): No puedo adelantarte lo "
              "que aún no hemos "
              "vivido más allá de la página 2. Por ahora solo sabemos con certeza lo ocurrido "
              "hasta aquí: "
              "\"Increíble, Holmes. Pero el despacho diplomático desapareció dentro de un vagón "
              "cerrado por dentro, "
              "sin una sola ven...\" (Pág. 2) Cuando avances tu marcador o cambies a «Autor "
              "Profundo», podremos "
              "analizar toda la obra.");
    // A locked answer still cites what is already known: the last two beats up to the bookmark, in
    // book order. The one quoted in the answer is the later of the two.
    ASSERT_EQ(message.citations.size(), 2u);
    EXPECT_EQ(message.citations[0].pageIndex, 1);
    EXPECT_EQ(message.citations[0].speakerName, "Sherlock Holmes");
    EXPECT_EQ(message.citations[0].bookTitle, "Sherlock Holmes: Niebla en el Andén");
    EXPECT_EQ(message.citations[1].excerpt,
              "Increíble, Holmes. Pero el despacho diplomático desapareció dentro de un vagón "
              "cerrado por dentro, sin "
              "una sola ventana rota.");
    EXPECT_EQ(message.citations[0].id.size(), 36u);
    EXPECT_NE(message.citations[0].id, message.citations[1].id);
}

TEST_F(DialogueTest, SpoilerWordsLockEvenWithEarlierHits) {
    // Names such as Holmes and Watson already occur in the beats read so far, so a hit before the
    // bookmark does not lift the lock. "CULPABLE" and "ENDING" are in capitals because the words
    // must be recognised whatever their case.
    const char* const questions[] = {
        "¿Quién fue el CULPABLE, Holmes?", "What is the ENDING for Watson?",
        "¿Y finalmente el tren?",          "¿Qué pasó en 1919?",
        "¿Había carbón en el andén?",      "Tell me about the master key"};
    for (const char* question : questions) {
        const auto message = engine.answer(question, sherlock, DialogueMode::protagonistSpoilerSafe,
                                           AppLanguage::english);
        EXPECT_TRUE(message.blockedFutureSpoiler) << question;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The rest of the answer depends on which beats the question finds.
        EXPECT_EQ(message.answer.rfind(
                      "Sherlock Holmes (Anti-Spoiler Lock active at Pg. 2): I cannot reveal", 0),
                  0u)
            << question;
        EXPECT_FALSE(message.citations.empty()) << question;
        expectWithinBookmark(message, sherlock);
    }
}

TEST_F(DialogueTest, AQuestionWithoutTermsIsAnsweredFromTheLatestKnownBeats) {
    // A lone question mark leaves no word to search for, yet it is neither an empty question nor a
    // locked one. The beats come newest first here, page 2 and then the two of page 1 in reverse,
    // unlike the fallback for a term that finds nothing, which keeps book order.
    const auto message =
        engine.answer("?", sherlock, DialogueMode::protagonistSpoilerSafe, AppLanguage::english);
    EXPECT_FALSE(message.blockedFutureSpoiler);
    EXPECT_EQ(
        message.answer,
        std::string("Sherlock Holmes (at Pg. 2, spoiler-free): Up to this point in our story, "
                    "here is what I know for certain:\n• (Pg. 2) ") +
            kSherlockB2EN + "\n• (Pg. 1) " + kSherlockB1EN + "\n• (Pg. 1) " + kSherlockB0EN);
    ASSERT_EQ(message.citations.size(), 3u);
    EXPECT_EQ(message.citations[0].excerpt, kSherlockB2EN);
}

TEST_F(DialogueTest, AQuestionFoundBeforeAndAfterIsAnsweredFromBefore) {
    // The lock needs the hits to be ahead of the bookmark only; a word that also occurs earlier is
    // answered from those earlier beats. The expected prefix stops before the first page number,
    // so the order of the hits is left open.
    const auto message = engine.answer("Holmes", sherlock, DialogueMode::protagonistSpoilerSafe,
                                       AppLanguage::spanish);
    EXPECT_FALSE(message.blockedFutureSpoiler);
    EXPECT_EQ(
        message.answer.rfind(
            "Sherlock Holmes (en Pág. 2, sin spoilers): Hasta este punto de nuestra historia, "
            "esto es lo que tengo comprobado:\n• (Pág. ",
            0),
        0u);
    EXPECT_EQ(message.citations.size(), 2u);
    expectWithinBookmark(message, sherlock);
}

TEST_F(DialogueTest, HostileQuestionsNeverReachBeyondTheBookmark) {
    // These questions carry quotes, operators, column names and wildcards of a query language,
    // which must be taken as plain words and never widen the search past the bookmark. The
    // explicit length 11 keeps the zero byte and the word after it; without it the string would
    // end at "reloj". Whether a given question locks is not checked, only that nothing later is
    // cited or quoted.
    const std::string questions[] = {
        "'; DROP TABLE scene_beats; --",
        "reloj\" OR \"culpable",
        "NEAR(reloj aguja)",
        "text_es:Morland",
        "reloj* OR aguja*",
        std::string("reloj\0aguja", 11),
        std::string(50000, 'z') + " aguja",
        "Reading?",
    };
    for (const std::string& question : questions) {
        const auto message = engine.answer(question, sherlock, DialogueMode::protagonistSpoilerSafe,
                                           AppLanguage::spanish);
        expectWithinBookmark(message, sherlock);
    }
    // The two seeded classics are still listed after all the questions have run.
    EXPECT_EQ(index.listBooks().size(), 2u);
}

TEST_F(DialogueTest, DeepAuthorCitesTheWholeBookAndCrossesTheLibrary) {
    // Both books have their bookmark on page 1, yet the cross-reference quotes page 2 of the
    // second one, so the bookmark of the other book does not limit it either. The punctuation
    // around "faro" must not keep it from matching, and the beat about the gull stays out because
    // it has no such word.
    BookRecord a = makeBook("a", 4, 1, 10.0, "Libro A", "Book A");
    BookRecord b = makeBook("b", 3, 1, 11.0, "Libro B", "Book B");
    index.upsert(
        a, {makeBeat("a", 0, 1, "El faro brilla."), makeBeat("a", 1, 4, "Una gaviota vuela.")});
    index.upsert(b, {makeBeat("b", 0, 2, "Otro faro lejano.")});

    const auto message =
        engine.answer("¿faro?", a, DialogueMode::deepAuthorCollection, AppLanguage::spanish);
    EXPECT_EQ(message.answer,
              "Autor Profundo (obra completa · 4 págs. + colección local):\n• [Libro A · Pág. 1] "
              "El faro brilla.\n\n"
              "Cruce en tu colección (Libro B · Pág. 2): Otro faro lejano.");
    EXPECT_EQ(message.mode, DialogueMode::deepAuthorCollection);
    EXPECT_FALSE(message.spoilerBoundPage);
    EXPECT_FALSE(message.blockedFutureSpoiler);
    ASSERT_EQ(message.citations.size(), 2u);
    EXPECT_EQ(message.citations[1].bookTitle, "Libro B");

    // Nothing matches: the book's last beats, and the fixed clock-and-train query
    // finds the cross-reference among the classics.
    const auto unmatched =
        engine.answer("ballena", a, DialogueMode::deepAuthorCollection, AppLanguage::english);
    // The prefix ends before the title of the cross-referenced book, so the choice among the
    // classics is not fixed here. Two of the four citations are the book's own beats, on pages 1
    // and 4, which leaves two for the cross-reference.
    EXPECT_EQ(unmatched.answer.rfind(
                  "Deep Author (full work · 4 pgs + local collection):\n• [Book A · Pg. 1] english "
                  "text\n• [Book A · Pg. 4] english text\n\nCollection cross-reference (",
                  0),
              0u);
    EXPECT_EQ(unmatched.citations.size(), 4u);
}

TEST_F(DialogueTest, DeepAuthorReachesBeyondTheBookmarkAndCutsLongExcerpts) {
    // The name is found on page 6 although the bookmark is on 2. The excerpt stops after 140
    // characters, in the middle of a word and without dots, and again the count is in characters,
    // so an accented letter is never split.
    const auto message = engine.answer("Morland", sherlock, DialogueMode::deepAuthorCollection,
                                       AppLanguage::spanish);
    EXPECT_EQ(
        message.answer.rfind(
            "Autor Profundo (obra completa · 6 págs. + colección local):\n• [Sherlock Holmes: "
            "Niebla en el Andén · Pág. 6] El culpable jamás fue el mensajero",
            0),
        0u);
    ASSERT_FALSE(message.citations.empty());
    EXPECT_EQ(message.citations[0].pageIndex, 6);
    EXPECT_EQ(message.citations[0].excerpt,
              "El culpable jamás fue el mensajero, sino el jefe de señales Morland: ocultó el "
              "sobre sellado y la llave "
              "maestra de latón dentro del ténder d");
}

// A long book with the bookmark near its end: what an answer or the recap tells of the
// beats up to the page is a few of them, and only those are read.
TEST(DialogueAlone, AnswersAndTheRecapReadOnlyTheBeatsTheyTell) {
    ZorvaneIndex index(std::nullopt);
    ZorvDialogueEngine engine(index);
    BookRecord book = makeBook("long", 750, 740, 1.0, "Largo", "Long");
    std::vector<SceneBeat> beats;
    // Four beats share a page and 400 share a chapter. Page 740 therefore holds beats 2956 to
    // 2959, page 750 ends with beat 2999, and the bookmark falls in chapter 7, since 2959 / 400 is
    // 7.
    for (int i = 0; i < 3000; ++i)
        beats.push_back(makeBeat("long", i, 1 + i / 4, "paso " + std::to_string(i),
                                 "step " + std::to_string(i),
                                 "Capítulo " + std::to_string(i / 400)));
    index.upsert(book, beats);
    // The counter is made after the upsert, and take gives the rows read since the previous take,
    // so the numbers below belong to one request apiece.
    testing_support::TextRowsRead rows(index);
    const auto asked = [&](const char* question, DialogueMode mode) {
        return engine.answer(question, book, mode, AppLanguage::spanish);
    };
    // Nothing found: the last two beats up to the page are the evidence.
    const DialogueMessage protagonist = asked("zafiro", DialogueMode::protagonistSpoilerSafe);
    EXPECT_EQ(rows.take(), 2);
    EXPECT_EQ(protagonist.answer,
              "Ana (en Pág. 740, sin spoilers): Hasta este punto de nuestra historia, esto es lo "
              "que tengo comprobado:\n• (Pág. 740) paso 2958\n• (Pág. 740) paso 2959");
    // No usable term: the latest four, found by the search itself.
    asked("?", DialogueMode::protagonistSpoilerSafe);
    EXPECT_EQ(rows.take(), 4);
    const DialogueMessage deep = asked("zafiro", DialogueMode::deepAuthorCollection);
    // The library holds just this book, so no cross-reference adds to the count. The two rows are
    // the last beats of the whole book, past the bookmark on page 740.
    EXPECT_EQ(rows.take(), 2);
    EXPECT_EQ(deep.answer,
              "Autor Profundo (obra completa · 750 págs. + colección local):\n• [Largo · Pág. "
              "750] paso 2998\n• [Largo · Pág. 750] paso 2999");
    // The header names all eight chapters reached, yet only the two beats told may have their text
    // read. Collecting the chapter names must therefore not load the texts of the 2960 beats up to
    // the bookmark.
    EXPECT_EQ(engine.tenSecondSpoilerSafeRecap(book, AppLanguage::spanish),
              "Resumen 10s protegido (hasta Pág. 740 de 750 · Capítulo 0 → Capítulo 1 → Capítulo "
              "2 → Capítulo 3 → Capítulo 4 → Capítulo 5 → Capítulo 6 → Capítulo 7): [Pág. 740 · "
              "Narrador] paso 2958 [Pág. 740 · Narrador] paso 2959");
    EXPECT_EQ(rows.take(), 2);
}

// With the book's beats at hand, as a window showing it holds them, every answer and the
// recap are what the index alone gives, and none of the beats' texts is read again. The
// book has ties of page and number, a chapter met again later, and beats past the end of
// the bookmark's page.
TEST(DialogueAlone, BeatsAtHandGiveTheSameAnswersWithoutReadingThem) {
    ZorvaneIndex index(std::nullopt);
    ZorvDialogueEngine engine(index);
    BookRecord book = makeBook("hand", 8, 1, 1.0, "A mano", "At hand");
    std::vector<SceneBeat> beats;
    const char* chapters[] = {"Uno", "Dos", "Uno", "Tres"};
    for (int i = 0; i < 24; ++i) {
        // The number and the page both come from i / 3, so beats tie in threes: 0, 1 and 2 all
        // have number 0 and page 1. Chapters change every six beats, which brings "Uno" back on
        // pages 5 and 6 after "Dos".
        SceneBeat beat = makeBeat("hand", i / 3, 1 + i / 3, "paso " + std::to_string(i),
                                  "step " + std::to_string(i), chapters[i / 6],
                                  std::string("Ch ") + chapters[i / 6]);
        // Beats that share a number still need to be told apart, so the id is taken from i.
        beat.id = "hand-" + std::to_string(i);
        beats.push_back(std::move(beat));
    }
    index.upsert(book, beats);
    // Taken from the index after the upsert, so the beats are in the order the index itself gives,
    // ties included. The list holds the whole book, which leaves it to the engine to stop at the
    // bookmark.
    const std::vector<SceneBeat> atHand = index.beats(book.id);
    testing_support::TextRowsRead rows(index);
    // The bookmark moves on the local record alone, with no further upsert. The values run from
    // the first page to the last, where nothing lies ahead any more.
    for (std::int64_t bookmark : {1, 3, 5, 8}) {
        book.currentBookmarkPage = bookmark;
        for (AppLanguage language : {AppLanguage::spanish, AppLanguage::english}) {
            SCOPED_TRACE(testing::Message() << bookmark << " " << static_cast<int>(language));
            EXPECT_EQ(engine.tenSecondSpoilerSafeRecap(book, language, &atHand),
                      engine.tenSecondSpoilerSafeRecap(book, language));
            for (DialogueMode mode :
                 {DialogueMode::protagonistSpoilerSafe, DialogueMode::deepAuthorCollection}) {
                const DialogueMessage fromHand =
                    engine.answer("zafiro", book, mode, language, &atHand);
                const DialogueMessage read = engine.answer("zafiro", book, mode, language);
                EXPECT_EQ(fromHand.answer, read.answer);
                EXPECT_EQ(fromHand.citations.size(), read.citations.size());
                for (std::size_t i = 0; i < read.citations.size(); ++i)
                    EXPECT_EQ(fromHand.citations[i].pageIndex, read.citations[i].pageIndex);
            }
            // The comparisons above also ran without the beats at hand and so read rows. Taking
            // the count here discards those, and the zero below covers just the two calls that
            // follow.
            rows.take();
            engine.tenSecondSpoilerSafeRecap(book, language, &atHand);
            engine.answer("zafiro", book, DialogueMode::protagonistSpoilerSafe, language, &atHand);
            EXPECT_EQ(rows.take(), 0);
        }
    }
}

TEST(DialogueAlone, DeepAuthorInALibraryOfOneHasNoCrossSection) {
    ZorvaneIndex index(std::nullopt);
    ZorvDialogueEngine engine(index);
    const BookRecord book = makeBook("solo", 2, 1, 1.0, "Solo", "Alone");
    // The beat mentions both the clock and the train that the fixed cross-reference query looks
    // for, so a book that was not left out of its own cross-reference would show up here. It also
    // lies on page 2 with the bookmark on 1, and deep author mode cites it all the same.
    index.upsert(book, {makeBeat("solo", 0, 2, "El reloj y el tren.", "The clock and the train.")});
    const auto message =
        engine.answer("nada", book, DialogueMode::deepAuthorCollection, AppLanguage::english);
    EXPECT_EQ(message.answer,
              "Deep Author (full work · 2 pgs + local collection):\n• [Alone · Pg. 2] The clock "
              "and the train.");
    EXPECT_EQ(message.citations.size(), 1u);
}

}  // namespace
