#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <memory>
#include <random>
#include <string>

#include "text/graphemes.h"

namespace zorv::text {
namespace {

// ICU's own count, by a break iterator over the text as UTF-16.
std::size_t referenceCount(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    it->setText(unicode);
    std::size_t count = 0;
    it->first();
    while (it->next() != icu::BreakIterator::DONE) ++count;
    return count;
}

// ICU's own answer whether a byte offset is a boundary, by a fresh iterator
// over the UTF-8 text.
bool referenceBoundary(const std::string& text, std::size_t offset) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    it->setText(utext, status);
    const bool boundary = it->isBoundary(static_cast<int32_t>(offset));
    utext_close(utext);
    return boundary;
}

std::string utf8Of(UChar32 c) {
    std::string out;
    icu::UnicodeString(c).toUTF8String(out);
    return out;
}

// graphemeCount counts Latin text without the break iterator; graphemeSuffix
// always walks it. Both must agree on any mix of the characters where the two
// ways could part: CR LF, controls, Latin-1 letters, ©, combining marks,
// joiners, flags and invalid bytes.
TEST(TextGraphemeCount, LatinFastPathAgreesWithTheBreakIterator) {
    const std::string pieces[] = {"a",
                                  " ",
                                  "\r",
                                  "\n",
                                  "\t",
                                  "\x7f",
                                  "\xc2\x85",
                                  "\xc2\xad",
                                  "é",
                                  "ñ",
                                  "\xc2\xa9",
                                  "\xcb\xbf",
                                  "\xcc\x81",
                                  "\xe2\x80\x8d",
                                  "\xf0\x9f\x87\xaa",
                                  "\xff",
                                  "\xc0\xaf",
                                  "\xc3"};
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 9);
        for (int i = 0; i < length; ++i) text += pieces[random() % std::size(pieces)];
        const std::size_t count = graphemeCount(text);
        EXPECT_EQ(graphemeSuffix(text, count + 1), text) << round;
        for (std::size_t offset = 0; offset <= text.size(); ++offset)
            EXPECT_EQ(isGraphemeBoundary(text, offset), referenceBoundary(text, offset)) << round;
        if (count > 0) {
            EXPECT_NE(graphemeSuffix(text, count - 1), text) << round;
        }
    }
    EXPECT_EQ(graphemeCount("a\r\nb"), 3u);
    EXPECT_EQ(graphemeCount("Canción"), 7u);
    EXPECT_EQ(graphemeCount("Cancio\xcc\x81n"), 7u);
}

// Every code point the counter may take alone (Grapheme_Cluster_Break Other or
// a control, not Extended_Pictographic), side by side in code point order and
// each one doubled: ICU must break between every two of them.
TEST(TextGraphemeCount, EveryStandaloneCodePointBreaksFromItsNeighbours) {
    std::string ordered;
    std::string doubled;
    std::size_t codePoints = 0;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const auto gcb = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
        const bool standalone =
            (gcb == U_GCB_OTHER || gcb == U_GCB_CONTROL || gcb == U_GCB_CR || gcb == U_GCB_LF) &&
            !u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC);
        if (!standalone) continue;
        const std::string bytes = utf8Of(c);
        ordered += bytes;
        doubled += bytes + bytes;
        ++codePoints;
    }
    EXPECT_GT(codePoints, 1000000u);
    EXPECT_EQ(graphemeCount(ordered), codePoints);
    EXPECT_EQ(referenceCount(ordered), codePoints);
    EXPECT_EQ(graphemeCount(doubled), 2 * codePoints);
    EXPECT_EQ(referenceCount(doubled), 2 * codePoints);
}

// Strings where characters join or nearly do, alone and between neighbours
// that do not join: every count, capped or not, is ICU's.
TEST(TextGraphemeCount, TrickyStringsCountAsTheBreakIteratorCounts) {
    const std::string tricky[] = {
        "\u2014Hola \u2014dijo\u2014.",                // em dashes of a Spanish dialogue
        "e\u0301",                                     // combining accent
        "\U0001F1EA\U0001F1F8\U0001F1EB",              // two and a half flags
        "\U0001F468\u200D\U0001F469\u200D\U0001F467",  // family joined by ZWJ
        "\u00A9\u200D\U0001F600",                      // pictograph, ZWJ, pictograph
        "\u261D\U0001F3FB",                            // pictograph and skin tone
        "\U0001F3FB",                                  // a skin tone alone
        "\u2764\uFE0F",                                // variation selector
        "\u1112\u1161\u11AB\uAC00\u11A8",              // Hangul jamo and syllables
        "\u0915\u094D\u0937\u093F",                    // Devanagari conjunct
        "\u0E01\u0E33\u0E40\u0E01",                    // Thai spacing mark
        "\u0600\u0661",                                // Arabic prepended sign
        "\u0D4E\u0D15",                                // Malayalam prepended dot reph
        "\U000110BD\U00011083",                        // Kaithi number sign
        "\r\n\n\r\r\n",                                // CR LF and its reverse
        "a\u200Db\u00ADc\u200C",                       // joiners and soft hyphen
        "\u6F22\u5B57 \U0001D518\u01C5",   // ideographs, a math letter, a titlecase digraph
        "\u0BA4\u0BCA\u0B95\u0BCD",        // Tamil vowel signs
        "\U000E0001\U000E0020\U000E007F",  // tags
        "\u3099\uFF9E\u0345",              // marks with no base
    };
    const std::string neighbours[] = {"", "a", "\u2014", "\n", "\u00E9"};
    for (const std::string& core : tricky) {
        for (const std::string& before : neighbours) {
            for (const std::string& after : neighbours) {
                for (const std::string& text : {before + core + after, core + before + core}) {
                    const std::size_t expected = referenceCount(text);
                    EXPECT_EQ(graphemeCount(text), expected) << text;
                    for (std::size_t cap = 0; cap <= expected + 1; ++cap)
                        EXPECT_EQ(graphemeCountUpTo(text, cap), std::min(cap, expected)) << text;
                    for (std::size_t offset = 0; offset <= text.size(); ++offset)
                        EXPECT_EQ(isGraphemeBoundary(text, offset), referenceBoundary(text, offset))
                            << text << " at " << offset;
                }
            }
        }
    }
}

}  // namespace
}  // namespace zorv::text
