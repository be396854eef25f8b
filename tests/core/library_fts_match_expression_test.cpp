/*
 * Checks how free text typed by a reader becomes an SQLite full-text MATCH expression. Text is
 * folded and split into pieces, stop words and short pieces are dropped, and up to eight terms are
 * joined by OR. If nothing is left, a fallback takes up to six pieces of two or more letters, stop
 * words included.
 */
#include <gtest/gtest.h>

#include <string>

#include "library/fts_match_expression.h"

using zorv::ftsMatchExpression;

namespace {

struct Case {
    const char* name;
    std::string query;
    std::string expected;
};

// GoogleTest finds this by argument lookup and prints the name in failures, instead of raw queries
// that may hold NUL or invalid UTF-8 bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class FtsMatchExpressionTest : public testing::TestWithParam<Case> {};

TEST_P(FtsMatchExpressionTest, BuildsOnlyFoldedPrefixTermsJoinedByOr) {
    EXPECT_EQ(ftsMatchExpression(GetParam().query), GetParam().expected);
}

// In the first query "Qué", "hasta" and "la" are dropped, "3" is too short and "página" loses its
// accent, leaving three terms. "text_es" splits at the underscore, and its "es" falls away.
const Case kCases[] = {
    {"SpanishQuestion", "¿Qué pistas tenemos hasta la página 3?", "pistas* OR tenemos* OR pagina*"},
    {"EnglishQuestionWithNumber", "What happened in the 1919 eclipse?",
     "happened* OR 1919* OR eclipse*"},
    {"OnlyStopWordsFallsBackToShortPieces", "what is the", "what* OR is* OR the*"},
    {"FallbackKeepsTwoLetterPieces", "¿Qué es?", "que* OR es*"},
    {"LoneStopWordAfterShortLetter", "¿y qué?", "que*"},
    {"AccentsAndCaseFold", "EXPLICÓ", "explico*"},
    {"ApostropheSplitsWord", "Watson's", "watson*"},
    {"FirstEightTermsOnly", "uno dos tres cuatro cinco seis siete ocho nueve diez",
     "uno* OR dos* OR tres* OR cuatro* OR cinco* OR seis* OR siete* OR ocho*"},
    {"RepeatedPieceCountsEachTime", "reloj reloj", "reloj* OR reloj*"},
    {"FallbackTakesFirstSixPieces", "ab cd ef gh ij kl mn",
     "ab* OR cd* OR ef* OR gh* OR ij* OR kl*"},
    {"EmptyText", "", ""},
    {"LoneQuestionMark", "?", ""},
    {"SingleLetter", "a", ""},
    // Hostile input: operators, quotes and SQL lose their syntax and keep their words.
    {"UpperCaseOperatorsBecomeLowerCaseTerms", "reloj AND NOT tren OR NEAR(luz)",
     "reloj* OR not* OR tren* OR near* OR luz*"},
    {"QuotesAndStars", "\"reloj\"* ^tren -luz +(coal)", "reloj* OR tren* OR luz* OR coal*"},
    {"ColumnFilterSyntax", "text_es:reloj {speaker_name}:holmes",
     "text* OR reloj* OR speaker* OR name* OR holmes*"},
    {"SqlText", "'); DROP TABLE books; --", "drop* OR table* OR books*"},
    {"NulInsideText", std::string("reloj\0tren", 10), "reloj* OR tren*"},
    {"InvalidUtf8IsASeparator", std::string("reloj\xff\xfetren"), "reloj* OR tren*"},
    {"NonLatinLetters", "Ωμέγα 東京駅", "ωμεγα* OR 東京駅*"},
};

INSTANTIATE_TEST_SUITE_P(Queries, FtsMatchExpressionTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the case names have to keep to that.
                             return std::string(info.param.name);
                         });

TEST(FtsMatchExpression, VeryLongTextKeepsEightTerms) {
    std::string query;
    for (int i = 0; i < 20000; ++i) query += "palabra" + std::to_string(i) + " ";
    EXPECT_EQ(ftsMatchExpression(query),
              "palabra0* OR palabra1* OR palabra2* OR palabra3* OR palabra4* OR palabra5* OR "
              "palabra6* OR palabra7*");
}

}  // namespace
