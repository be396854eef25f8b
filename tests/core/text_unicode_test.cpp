/*
 * Checks the text helpers on Unicode input: counting and cutting by user-perceived character,
 * trimming, case mapping, keyword search and decoding of raw bytes. The tests are mainly tables
 * that put an input beside its expected result, and a loop or a parameterised test runs each row
 * through the helper. Failure messages carry the row's text or name, since one assertion line
 * serves a whole table. No state passes between the tests, so a row can be added or moved freely.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/case_mapping.h"
#include "text/graphemes.h"
#include "text/trimming.h"
#include "text/utf8_decoding.h"

using namespace zorv::text;

namespace {

struct GraphemeCase {
    const char* name;
    std::string text;
    std::size_t count;
    std::string firstTwo;
    std::string lastOne;
};
// GoogleTest finds this overload through the namespace of GraphemeCase, so both must stay in the
// same one. Without it a failure would show the struct as a raw byte dump.
void PrintTo(const GraphemeCase& c, std::ostream* out) { *out << c.name; }

// Counts are of grapheme clusters, not code points or bytes. In FamilyZwjSequence seven code
// points joined by U+200D make one cluster and "!" the second, so a cut at two returns the whole
// text. In Flags four regional indicators pair up into two, and CR LF counts as one.
const GraphemeCase kGraphemeCases[] = {
    {"PrecomposedSpanish", "\u00C1rbol ca\u00F1\u00F3n", 11, "\u00C1r", "n"},
    {"CombiningSpanish", "A\u0301rbol can\u0303o\u0301n", 11, "A\u0301r", "n"},
    {"CombiningAtTheEnd", "cafe\u0301", 4, "ca", "e\u0301"},
    {"FamilyZwjSequence", "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466!", 2,
     "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466!", "!"},
    {"Flags", "\U0001F1EA\U0001F1F8\U0001F1F2\U0001F1FD", 2,
     "\U0001F1EA\U0001F1F8\U0001F1F2\U0001F1FD", "\U0001F1F2\U0001F1FD"},
    {"SkinTone", "ok\U0001F44D\U0001F3FD", 3, "ok", "\U0001F44D\U0001F3FD"},
    {"CarriageReturnLineFeed", "a\r\nb", 3, "a\r\n", "b"},
    {"Empty", "", 0, "", ""},
};

class GraphemeTest : public testing::TestWithParam<GraphemeCase> {};

TEST_P(GraphemeTest, CountsAndCutsWholeCharacters) {
    const GraphemeCase& c = GetParam();
    EXPECT_EQ(graphemeCount(c.text), c.count);
    EXPECT_EQ(graphemePrefix(c.text, 2), c.firstTwo);
    EXPECT_EQ(graphemeSuffix(c.text, 1), c.lastOne);
    // Asking for more clusters than there are returns the text unchanged; it is no error.
    EXPECT_EQ(graphemePrefix(c.text, 100), c.text);
    EXPECT_EQ(graphemePrefix(c.text, 0), "");
}

// The row name becomes part of the test name, so it must be unique and hold only ASCII letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Text, GraphemeTest, testing::ValuesIn(kGraphemeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TrimCase {
    std::string input;
    std::string trimmed;        // white space and line breaks
    std::string trimmedSpaces;  // space separators and tab only
};

TEST(TextTrim, TheTwoTrimmingSets) {
    // Trimming stops at the first character outside the set, from either end. With " \n\t " the
    // smaller set drops the leading space and the trailing tab and space, then meets the line
    // break from both sides and leaves "\n".
    const TrimCase cases[] = {
        {" \t hola  mundo \n", "hola  mundo", "hola  mundo \n"},
        {"\u00A0\u3000texto\u2028", "texto", "texto\u2028"},
        {"\n\u2029x\u0085\r", "x", "\n\u2029x\u0085\r"},
        {"\t\u2003\u202Fy\u205F", "y", "y"},
        {"\v\fz", "z", "\v\fz"},
        {" \u200Bw", "\u200Bw", "\u200Bw"},  // a zero-width space is no white space
        {"", "", ""},
        {" \n\t ", "", "\n"},
    };
    for (const TrimCase& c : cases) {
        EXPECT_EQ(trimWhitespaceAndNewlines(c.input), c.trimmed) << c.input;
        EXPECT_EQ(trimWhitespace(c.input), c.trimmedSpaces) << c.input;
    }
}

// The shared scan leaves the fate of invalid bytes to its caller: the core's
// sets keep them (they are content), a caller may drop them as well.
TEST(TextTrim, InvalidBytesFollowTheCallersRule) {
    const std::string text = "\xFF x \xC3";
    EXPECT_EQ(trimWhitespaceAndNewlines(text), text);
    // The predicate receives a negative value for a byte that is not valid UTF-8, so this rule
    // strips the bad bytes together with the blanks behind them.
    EXPECT_EQ(trimmedWhere(text, [](std::int32_t c) { return c < 0 || c == ' '; }), "x");
    EXPECT_EQ(trimmedWhere("  caf\u00E9  ", [](std::int32_t c) { return c == ' '; }), "caf\u00E9");
    EXPECT_EQ(trimmedWhere("   ", [](std::int32_t c) { return c == ' '; }), "");
}

TEST(TextCase, LowercasesWithTheRootLocale) {
    EXPECT_EQ(lowercased("\u00C1RBOL"), "\u00E1rbol");
    EXPECT_EQ(lowercased("\u00D1AND\u00DA Y PING\u00DCINO"), "\u00F1and\u00FA y ping\u00FCino");
    // The mapping depends on context: a capital sigma ending a word becomes U+03C2, not the usual
    // U+03C3.
    EXPECT_EQ(lowercased("\u039F\u0394\u039F\u03A3"), "\u03BF\u03B4\u03BF\u03C2");  // final sigma
    EXPECT_EQ(lowercased("\u0130"), "i\u0307");  // the same on a Turkish machine
}

TEST(TextCase, KeywordTestsOnLowercasedCanonicalText) {
    struct Case {
        std::string text;
        std::string keyword;
        bool found;
    };
    // Case and composition are levelled but accents still count, so "estacion" does not contain
    // the accented keyword. The q row uses a letter with no precomposed accented form, which stays
    // two code points where a plain byte search would find "q".
    const Case cases[] = {
        {"La ESTACI\u00D3N del norte", "estaci\u00F3n", true},
        {"La estacion del norte", "estaci\u00F3n", false},
        {"La estacio\u0301n", "estaci\u00F3n", true},  // decomposed text, composed keyword
        {"La estaci\u00F3n", "estacio\u0301n", true},  // and the other way round
        {"q\u0301", "q", false},                       // no match inside a character
        {"Un TREN a vapor", "tren", true},
        {"ADOQU\u00CDN", "adoquin", false},
        {"", "tren", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(containsKeyword(c.text, c.keyword), c.found) << c.text << " / " << c.keyword;
    }
    const KeywordText prepared("Se oy\u00F3 el RELOJ y la lluvia");
    const char* const keywords[] = {"tren", "lluvia", "reloj"};
    ASSERT_NE(prepared.firstContained(keywords), nullptr);
    // The order of the keyword list decides, not the position in the text: "reloj" occurs earlier
    // in the sentence, but "lluvia" is listed first.
    EXPECT_STREQ(prepared.firstContained(keywords), "lluvia");
}

TEST(TextCase, FoldsCaseAndAccentsForSearch) {
    EXPECT_EQ(foldCaseAndAccents("C\u00F3mo"), "como");
    EXPECT_EQ(foldCaseAndAccents("\u00D1AND\u00DA"), "nandu");
    EXPECT_EQ(foldCaseAndAccents("EXPLIC\u00D3"), foldCaseAndAccents("explico"));
    EXPECT_EQ(foldCaseAndAccents("explico\u0301"), "explico");
    EXPECT_EQ(foldCaseAndAccents("Stra\u00DFe"), "strasse");
}

TEST(TextUtf8, StrictDecodingWithLatin1Fallback) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> utf8;
        std::string utf8OrLatin1;
    };
    // A null second column means strict decoding refuses the bytes; the fallback then maps each
    // byte to the code point of the same value. In cutOff, E2 82 lacks its third byte and becomes
    // U+00E2 U+0082. The nul row passes a length because a plain literal would end at the zero
    // byte.
    const Case cases[] = {
        {"ascii", "hola", "hola", "hola"},
        {"accents", "\xC3\xA1rbol", "\u00E1rbol", "\u00E1rbol"},
        {"emoji", "\xF0\x9F\x98\x80", "\U0001F600", "\U0001F600"},
        {"byteOrderMark", "\xEF\xBB\xBFhola", "hola", "hola"},
        {"onlyFirstMarkDropped", "\xEF\xBB\xBF\xEF\xBB\xBFx", "\uFEFFx", "\uFEFFx"},
        {"latin1", "caf\xE9 a\xF1o", std::nullopt, "caf\u00E9 a\u00F1o"},
        {"markThenLatin1", "\xEF\xBB\xBF\xE9", std::nullopt, "\u00E9"},
        {"overlong", "\xC0\xAF", std::nullopt, "\u00C0\u00AF"},
        {"surrogate", "\xED\xA0\x80", std::nullopt, "\u00ED\u00A0\u0080"},
        {"aboveMaximum", "\xF4\x90\x80\x80", std::nullopt, "\u00F4\u0090\u0080\u0080"},
        {"cutOff", "ok\xE2\x82", std::nullopt, "ok\u00E2\u0082"},
        {"nul", std::string("a\0b", 3), std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes), c.utf8) << c.name;
        EXPECT_EQ(decodeUtf8OrLatin1(c.bytes), c.utf8OrLatin1) << c.name;
        EXPECT_EQ(isValidUtf8(c.utf8OrLatin1), true) << c.name;
    }
}

}  // namespace
