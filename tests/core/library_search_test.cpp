/*
 * Runs full-text searches against a small in-memory library and checks which beats come back, in
 * what order and within which book and page. The fixture loads two books, a test may then upsert
 * or delete more, and the queries go through searchBeats or the yes/no call
 * hasMatchesStrictlyAfter. Rankings are compared as lists of beat ids, so a wrong order fails just
 * as a wrong hit does. GoogleTest builds a new fixture for each test, so changes to the index do
 * not leak from one to the next.
 */
#include <gtest/gtest.h>

#include <limits>

#include "library/zorvane_index.h"
#include "library_test_books.h"

using namespace zorv;
using testbooks::makeBeat;
using testbooks::makeBook;

namespace {

// Keeps the order of the hits, so one comparison covers both selection and ranking.
std::vector<std::string> idsOf(const std::vector<SceneBeat>& beats) {
    std::vector<std::string> ids;
    for (const SceneBeat& beat : beats) ids.push_back(beat.id);
    return ids;
}

// Book "a": pages 1-6, one beat per page; book "b" shares some words.
class SearchTest : public testing::Test {
protected:
    // Given no path, the index lives in memory and leaves nothing on disk.
    SearchTest() : index(std::nullopt) {
        index.upsert(
            makeBook("a", 6, 2, 1.0),
            {
                makeBeat("a", 0, 1, "El faro del puerto brillaba.", "The lighthouse shone."),
                makeBeat("a", 1, 2, "Ella explicó el mapa del faro.", "She explained the map."),
                makeBeat("a", 2, 3, "Faro, faro, faro: el faro lo era todo.",
                         "Lighthouse everywhere."),
                makeBeat("a", 3, 4, "Los relojes marcaban la hora.", "Clocks told the hour."),
                makeBeat("a", 4, 5, "Un tren cruzó la noche.", "A train crossed the night."),
                makeBeat("a", 5, 6, "El final llegó con el alba.", "The end came at dawn."),
            });
        // This beat shares "faro" with three beats of book "a", so a search that ignored its book
        // bound would show one hit too many.
        index.upsert(makeBook("b", 2, 1, 2.0),
                     {makeBeat("b", 0, 1, "Otro faro, otra costa.", "Another coast.")});
    }
    ZorvaneIndex index;
};

// Beat a-b2 says "faro" four times and leads although its page comes last. The other two say it
// once each, and the shorter text of a-b0 scores above a-b1.
TEST_F(SearchTest, RanksByBm25ThenPage) {
    EXPECT_EQ(idsOf(index.searchBeats("faro", std::string("a"), std::nullopt, 10)),
              (std::vector<std::string>{"a-b2", "a-b0", "a-b1"}));
}

// The texts are identical, so the score cannot separate them. Pages 5, 2 and 4 are stored in that
// order, and the expected ids follow pages 2, 4, 5; returning storage order would give t-b0 first.
TEST_F(SearchTest, EqualScoresComeInPageOrder) {
    index.upsert(makeBook("t", 9, 1, 4.0),
                 {makeBeat("t", 0, 5, "gaviota blanca"), makeBeat("t", 1, 2, "gaviota blanca"),
                  makeBeat("t", 2, 4, "gaviota blanca")});
    EXPECT_EQ(idsOf(index.searchBeats("gaviota", std::nullopt, std::nullopt, 5)),
              (std::vector<std::string>{"t-b1", "t-b2", "t-b0"}));
}

TEST_F(SearchTest, BoundsByBookAndPage) {
    // The page bound is inclusive: page 2 stays in, while the best-scoring beat, a-b2 on page 3,
    // is left out.
    EXPECT_EQ(idsOf(index.searchBeats("faro", std::string("a"), 2, 10)),
              (std::vector<std::string>{"a-b0", "a-b1"}));
    EXPECT_EQ(idsOf(index.searchBeats("faro", std::string("b"), std::nullopt, 10)),
              std::vector<std::string>{"b-b0"});
    // With no book given, the three hits of "a" and the one of "b" are all counted.
    EXPECT_EQ(index.searchBeats("faro", std::nullopt, std::nullopt, 10).size(), 4u);
    // The word exists in book "a", but on page 5, just past the bound.
    EXPECT_TRUE(index.searchBeats("tren", std::string("a"), 4, 10).empty());
}

// The book bound rests on each book's beats being stored together: it must hold
// after books are replaced, removed and added in any order.
TEST_F(SearchTest, BookBoundHoldsAsBooksAreReplacedRemovedAndAdded) {
    // Upserting a known id replaces its beats: the six old ones must be gone, or "a" would have
    // more than the two hits expected below.
    index.upsert(makeBook("a", 6, 2, 1.0),
                 {makeBeat("a", 0, 1, "faro nuevo"), makeBeat("a", 1, 3, "faro nuevo")});
    index.upsert(makeBook("c", 3, 1, 5.0),
                 {makeBeat("c", 0, 1, "faro"), makeBeat("c", 1, 2, "faro")});
    // Deleting "b" and adding it again after "c" changes the order in which the books were stored,
    // and the last upsert then grows "c" from two beats to three.
    index.deleteBook("b");
    index.upsert(makeBook("b", 2, 1, 2.0), {makeBeat("b", 0, 2, "faro de vuelta")});
    index.upsert(
        makeBook("c", 3, 1, 5.0),
        {makeBeat("c", 0, 1, "faro"), makeBeat("c", 1, 2, "faro"), makeBeat("c", 2, 3, "faro")});
    const std::pair<std::string, std::size_t> expected[] = {{"a", 2}, {"b", 1}, {"c", 3}};
    for (const auto& [book, count] : expected) {
        // The limit equals the expected count, so there is no spare room: a hit from another book
        // would push out a right one or leave the list short.
        const auto hits =
            index.searchBeats("faro", book, std::nullopt, static_cast<std::int64_t>(count));
        EXPECT_EQ(hits.size(), count) << book;
        for (const SceneBeat& beat : hits) EXPECT_EQ(beat.bookId, book);
        EXPECT_TRUE(index.hasMatchesStrictlyAfter("faro", book, 0)) << book;
    }
    // The single beat of "b" is on page 2, which is not strictly after 2, whereas "c" has a third
    // beat on page 3.
    EXPECT_FALSE(index.hasMatchesStrictlyAfter("faro", "b", 2));
    EXPECT_TRUE(index.hasMatchesStrictlyAfter("faro", "c", 2));
    EXPECT_TRUE(index.searchBeats("faro", std::string("gone"), std::nullopt, 25).empty());
    EXPECT_FALSE(index.hasMatchesStrictlyAfter("faro", "gone", 0));
}

TEST_F(SearchTest, AccentsAndCaseDoNotMatter) {
    // The capital, accented query and the plain one below must both reach the stored word
    // "explicó".
    EXPECT_EQ(idsOf(index.searchBeats("EXPLICÓ", std::string("a"), std::nullopt, 5)),
              std::vector<std::string>{"a-b1"});
    EXPECT_EQ(idsOf(index.searchBeats("explico", std::string("a"), std::nullopt, 5)),
              std::vector<std::string>{"a-b1"});
    // Prefix terms: "reloj" finds "relojes"; English text is searched too.
    EXPECT_EQ(idsOf(index.searchBeats("reloj", std::nullopt, std::nullopt, 5)),
              std::vector<std::string>{"a-b3"});
    EXPECT_EQ(idsOf(index.searchBeats("train", std::nullopt, std::nullopt, 5)),
              std::vector<std::string>{"a-b4"});
}

TEST_F(SearchTest, LimitIsClampedToOneThroughTwentyFive) {
    std::vector<SceneBeat> many;
    // Thirty matching beats exceed the upper limit, so a result of 25 can only come from the clamp
    // and not from running out of matches.
    for (int i = 0; i < 30; ++i) many.push_back(makeBeat("m", i, 1 + i, "campana"));
    index.upsert(makeBook("m", 30, 1, 3.0), many);
    // Zero and negative limits are raised to one; they mean neither "nothing" nor "no limit".
    EXPECT_EQ(index.searchBeats("campana", std::string("m"), std::nullopt, 0).size(), 1u);
    EXPECT_EQ(index.searchBeats("campana", std::string("m"), std::nullopt, -4).size(), 1u);
    EXPECT_EQ(index.searchBeats("campana", std::string("m"), std::nullopt, 100).size(), 25u);
}

TEST_F(SearchTest, AQueryWithoutTermsFallsBackToReadingOrder) {
    // Without a page bound the fallback starts at the first page and reads forwards.
    EXPECT_EQ(idsOf(index.searchBeats("?", std::string("a"), std::nullopt, 3)),
              (std::vector<std::string>{"a-b0", "a-b1", "a-b2"}));
    // A single letter gives no term either. With a page bound the fallback starts at the bound and
    // goes backwards: pages 4, 3, 2.
    EXPECT_EQ(idsOf(index.searchBeats("a", std::string("a"), 4, 3)),
              (std::vector<std::string>{"a-b3", "a-b2", "a-b1"}));
    // The fallback needs a book; across the whole library an empty query finds nothing.
    EXPECT_TRUE(index.searchBeats("", std::nullopt, std::nullopt, 3).empty());
}

TEST_F(SearchTest, MatchesStrictlyAfterAPage) {
    // The word stands on page 5 only, so it lies after page 2 but not after page 6.
    EXPECT_TRUE(index.hasMatchesStrictlyAfter("tren", "a", 2));
    EXPECT_FALSE(index.hasMatchesStrictlyAfter("tren", "a", 6));
    EXPECT_TRUE(index.hasMatchesStrictlyAfter("faro", "a", 0));
    EXPECT_FALSE(index.hasMatchesStrictlyAfter("ballena", "a", 0));
    // There is no reading-order fallback here: a query without terms has no matches, although "a"
    // has pages after 0.
    EXPECT_FALSE(index.hasMatchesStrictlyAfter("?", "a", 0));
    // Cut to 32 bits, this bound would become 0 and page 5 would wrongly count as later.
    EXPECT_FALSE(index.hasMatchesStrictlyAfter("tren", "a", std::int64_t{1} << 40));
}

// Outside text never changes the statement or the match syntax, and a page
// bound is never crossed, whatever the text.
TEST_F(SearchTest, HostileQueriesAnswerWithinTheBound) {
    // The entries mix quotes, SQL text, full-text operators, column filters, an embedded NUL,
    // bytes that are not UTF-8 and a very long word. The NUL entry gives its length, 9, because
    // the string would otherwise end after "tren".
    const std::string hostile[] = {
        "'; DROP TABLE books; --",
        "\" OR 1=1 --",
        "faro\" OR \"tren",
        "NEAR(faro tren, 1)",
        "faro AND tren",
        "NOT faro",
        "faro OR tren OR final OR reloj",
        "text_es:tren",
        "{text_es text_en}: tren",
        "tren*",
        "^tren",
        "(((((((",
        "\"\"\"\"",
        "*",
        std::string("tren\0faro", 9),
        std::string("\xff\xfe tren \xc3"),
        std::string(200000, 'x') + " tren",
        "tren tren tren tren tren tren tren tren tren tren",
    };
    for (const std::string& query : hostile) {
        // The bounds cover an ordinary page, a negative one that no stored page can satisfy, the
        // largest integer and no bound at all.
        for (const auto& bound :
             {std::optional<std::int64_t>(2), std::optional<std::int64_t>(-3),
              std::optional<std::int64_t>(std::numeric_limits<std::int64_t>::max()),
              std::optional<std::int64_t>()}) {
            const auto hits = index.searchBeats(query, std::string("a"), bound, 25);
            for (const SceneBeat& beat : hits) {
                EXPECT_EQ(beat.bookId, "a");
                if (bound) {
                    // Only the start of the query is printed, since one of them is over 200000
                    // characters long.
                    EXPECT_LE(beat.pageIndex, *bound) << query.substr(0, 40);
                }
            }
        }
        (void)index.hasMatchesStrictlyAfter(query, "a", 2);
    }
    // The library is untouched.
    EXPECT_EQ(index.listBooks().size(), 2u);
    // Operators only count as words: "faro AND tren" finds both words' beats.
    EXPECT_EQ(index.searchBeats("faro AND tren", std::string("a"), std::nullopt, 25).size(), 4u);
}

}  // namespace

namespace {

// A stored list may carry a beat of another book: the beat belongs to the book
// it names, and a one-book search still returns all of that book's best beats.
TEST_F(SearchTest, ABeatStoredWithAnotherBooksListStillCountsForItsOwnBook) {
    // The beat names book "b" but is stored below in the list of "n", beside six beats that repeat
    // the word and score higher.
    SceneBeat stray = makeBeat("b", 7, 2, "faro");
    stray.id = "b-stray";
    std::vector<SceneBeat> beats;
    for (int i = 0; i < 6; ++i) beats.push_back(makeBeat("n", i, 1, "faro faro faro"));
    beats.push_back(stray);
    index.upsert(makeBook("n", 2, 1, 6.0), beats);
    // If the limit of 2 were applied before the book filter, the beats of "n" would use it up. The
    // stray beat comes first because its text is shorter than that of b-b0.
    EXPECT_EQ(idsOf(index.searchBeats("faro", std::string("b"), std::nullopt, 2)),
              (std::vector<std::string>{"b-stray", "b-b0"}));
    // The stray beat obeys page bounds too: it is on page 2, so a bound of 1 leaves only b-b0.
    EXPECT_EQ(idsOf(index.searchBeats("faro", std::string("b"), 1, 2)),
              std::vector<std::string>{"b-b0"});
}

}  // namespace
