/*
 * Checks the regex wrapper and the HTML and paragraph helpers on UTF-8 text with accents and
 * emoji. Match offsets are bytes, so a group can be cut straight from the searched string, while
 * paragraph limits count characters. Bad patterns and bad group references in a replacement raise
 * RegexError; a search that finds nothing gives an empty result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "text/book_text.h"
#include "text/regex.h"

using namespace zorv::text;

namespace {

std::string repeated(const std::string& unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

TEST(TextRegex, FirstMatchWithGroupsAndByteOffsets) {
    const Regex label(
        "^([A-Z\u00C1\u00C9\u00CD\u00D3\u00DA\u00D1][A-Za-z\u00C1\u00C9\u00CD\u00D3\u00DA\u00D1"
        "\u00E1\u00E9\u00ED\u00F3\u00FA\u00F1\\. ]{1,24}):\\s+",
        {.caseInsensitive = true, .dotMatchesLineSeparators = true});
    const std::string line = "\u00e1lvaro Su\u00e1rez: buenas noches";
    const auto match = label.firstMatch(line);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->text(1), "\u00e1lvaro Su\u00e1rez");
    EXPECT_EQ(match->groups[1]->start, 0u);
    // The end is exclusive and in bytes: 13 characters, two of them taking two bytes, give 15.
    EXPECT_EQ(match->groups[1]->end, std::string("\u00e1lvaro Su\u00e1rez").size());
    // The first character class has no space, so the leading blanks defeat the ^ anchor.
    EXPECT_FALSE(label.hasMatch("  Holmes: no al principio"));

    const Regex tag("<([a-z]+)>");
    const std::string html = "ni\u00F1o <b> y <i>";
    const auto all = tag.allMatches(html);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].groups[0]->start, 6u);  // "ñ" takes two bytes
    EXPECT_EQ(all[1].text(1), "i");
    EXPECT_EQ(html.substr(all[1].groups[0]->start, all[1].groups[0]->end - all[1].groups[0]->start),
              "<i>");
    // Characters outside the basic plane take two UTF-16 units and four bytes.
    const auto afterEmoji = tag.firstMatch("\U0001F600\U0001F1EA\U0001F1F8<em>");
    ASSERT_TRUE(afterEmoji);
    // Three four-byte characters put "<" at 12; the group "em" then covers 13 to 15.
    EXPECT_EQ(afterEmoji->groups[0]->start, 12u);
    EXPECT_EQ(afterEmoji->groups[1]->end, 15u);
}

// The byte offsets of every group equal those found by searching the UTF-8
// text itself, also for groups that start before the previous group ends or
// lie outside the match (lookbehind, lookahead), and the cost stays linear
// when a group begins before the previous match's end.
TEST(TextRegex, GroupOffsetsOfManyMatchesAreExactAndLinear) {
    const std::string unit = "<item id=\"\u00F1\U0001F600\" href=\"\u00E9.xhtml\"/>\n";
    const std::string text = repeated(unit, 500);
    struct Case {
        const char* pattern;
        std::vector<std::string> groups;  // the expected text of each group
    };
    // In the first pattern the greedy class also takes the slash, leaving "/?" empty. Group 1
    // therefore drops only "<item" (5 bytes) in front and ">" plus the line feed (2) behind: size
    // − 7. The second pattern captures a group before the match, the third one after it.
    const Case cases[] = {
        {"<item\\b([^>]+)/?>", {unit.substr(0, unit.size() - 1), unit.substr(5, unit.size() - 7)}},
        {"(?<=(\\n))<(item)", {"<item", "\n", "item"}},
        {"href=\"(\u00E9)(?=(\\.xhtml))", {"href=\"\u00E9", "\u00E9", ".xhtml"}},
    };
    for (const Case& c : cases) {
        const auto matches = Regex(c.pattern).allMatches(text);
        // The lookbehind pattern needs a line feed before the item, which the first of the 500
        // lacks, so it finds 499.
        ASSERT_GE(matches.size(), 499u) << c.pattern;
        for (const auto& match : matches) {
            ASSERT_EQ(match.groups.size(), c.groups.size()) << c.pattern;
            for (std::size_t g = 0; g < c.groups.size(); ++g) {
                const auto& group = *match.groups[g];
                EXPECT_EQ(group.text, c.groups[g]) << c.pattern;
                EXPECT_EQ(text.substr(group.start, group.end - group.start), group.text)
                    << c.pattern;
            }
        }
    }

    // 40,000 items: a rescan from the start for every match would take minutes.
    const std::string large = repeated(unit, 40000);
    const auto start = std::chrono::steady_clock::now();
    const auto matches = Regex("<item\\b([^>]+)/?>").allMatches(large);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_EQ(matches.size(), 40000u);
    // The last match lies behind all the others, so an offset error that builds up along the text
    // would show here.
    EXPECT_EQ(matches.back().groups[1]->start, large.size() - unit.size() + 5);
}

TEST(TextRegex, OptionsAndOptionalGroups) {
    EXPECT_FALSE(Regex("a.b").hasMatch("A\nB"));
    // Ignoring case is not enough: the dot still refuses the line feed until the second option is
    // set.
    EXPECT_FALSE(Regex("a.b", {.caseInsensitive = true}).hasMatch("A\nB"));
    EXPECT_TRUE(
        Regex("a.b", {.caseInsensitive = true, .dotMatchesLineSeparators = true}).hasMatch("A\nB"));
    EXPECT_TRUE(Regex("\u00F1", {.caseInsensitive = true}).hasMatch("\u00D1"));
    const auto match = Regex("(x)|(y)").firstMatch("y");
    ASSERT_TRUE(match);
    // A group on the branch not taken counts as unmatched, which differs from matching an empty
    // string.
    EXPECT_FALSE(match->matched(1));
    EXPECT_EQ(match->text(2), "y");
}

TEST(TextRegex, ReplacesEveryMatch) {
    const Regex word("(\\w+)@");
    EXPECT_EQ(word.replaceAll("ana@ b\u00E9a@", "[$1]"), "[ana] [b\u00E9a]");
    // The literal form inserts "$" and the backslash as they are, without reading "$1" as a group.
    EXPECT_EQ(word.replaceAllLiteral("ana@", "$1\\"), "$1\\");
    // The pattern is valid, so the missing group 7 is noticed only when replacing.
    EXPECT_THROW(word.replaceAll("ana@", "$7"), RegexError);
}

TEST(TextRegex, PatternThatDoesNotCompileThrows) {
    EXPECT_THROW(makeRegex("(unclosed"), RegexError);
    EXPECT_THROW(makeRegex("[z-a]"), RegexError);
}

TEST(TextRegex, OneCompiledPatternServesManyThreads) {
    const Regex digits("[0-9]+");
    std::vector<std::thread> threads;
    // Each thread writes only its own element, and the vector is read after the joins, so the
    // counts need no lock. The shared Regex is searched without one too.
    std::vector<int> found(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                found[t] += digits.firstMatch("p\u00E1gina " + std::to_string(i)) ? 1 : 0;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(found, std::vector<int>(4, 200));
}

TEST(TextHtml, DecodesTheNineEntitiesInOrder) {
    struct Case {
        std::string html;
        std::string text;
    };
    // Ampersands are decoded first, so "&amp;lt;" becomes "&lt;" and then "<". Each entity gets a
    // single pass, which is why "&amp;amp;" stops at "&amp;". Entities outside the nine stay as
    // written.
    const Case cases[] = {
        {"&amp;lt;b&amp;gt;", "<b>"},
        {"&lt;p&gt;&nbsp;x", "<p> x"},
        {"&quot;s&#39;&quot;", "\"s'\""},
        {"&mdash;&ldquo;Hola&rdquo;", "\u2014\u201CHola\u201D"},
        {"&#169; &eacute; &#x27;", "&#169; &eacute; &#x27;"},
        {"&amp;amp;", "&amp;"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeHTMLEntities(c.html), c.text) << c.html;
}

TEST(TextHtml, StripsTagsAndCollapsesSpacesButNotLineBreaks) {
    // Each tag leaves a space, runs of spaces shrink to one, and the ends are not trimmed.
    EXPECT_EQ(stripTags("<p class=\"a\">Hola <b>mundo</b></p>\n<p>x</p>"), " Hola mundo \n x ");
    EXPECT_EQ(stripTags("a\t\t b  c"), "a b c");
    // Whatever stands between "<" and ">" counts as a tag, so "< 2 y 3 >" disappears.
    EXPECT_EQ(stripTags("1 < 2 y 3 > 2"), "1 2");
}

TEST(TextParagraphs, SplitsAtBlankLines) {
    struct Case {
        std::string text;
        std::vector<std::string> paragraphs;
    };
    // A single line break inside a paragraph becomes a space, and blocks holding only blanks yield
    // nothing.
    const Case cases[] = {
        {"uno\n\ndos", {"uno", "dos"}},
        {"uno\r\n\r\ndos\r\nsigue", {"uno", "dos sigue"}},
        {"uno\n\n\n\n\ndos", {"uno", "dos"}},
        {"  \n\n \t \n\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitParagraphs(c.text), c.paragraphs) << c.text;
}

TEST(TextParagraphs, LongBlocksSplitIntoLinesCountedInCharacters) {
    // "é" takes two bytes: counting bytes would cross every bound early.
    const std::string line11 = repeated("\u00E9", 11);
    const std::string line12 = repeated("\u00E9", 12);
    const std::string head = repeated("\u00E9", 400);
    const std::string at420 = head + "\n" + repeated("a", 19);  // 420 characters with the line feed
    const std::string at421 = head + "\n" + repeated("a", 20);  // 421
    EXPECT_EQ(splitParagraphBlock(at420), std::vector<std::string>{head + " " + repeated("a", 19)});
    // 400 + 1 + 20 = 421 passes the limit of 420, so the lines are returned separately instead of
    // being joined.
    EXPECT_EQ(splitParagraphBlock(at421), (std::vector<std::string>{head, repeated("a", 20)}));

    // Lines are trimmed before they are measured: the second has 14 characters with its blanks but
    // 11 without, and is dropped, while lines of 12 are kept.
    const std::string mixed = head + "\n  " + line11 + " \n" + line12 + "\n\t" + repeated("b", 12);
    EXPECT_EQ(splitParagraphBlock(mixed),
              (std::vector<std::string>{head, line12, repeated("b", 12)}));
    // "fin" survives with 3 characters because the minimum applies only to lines of a block that
    // is too long.
    EXPECT_EQ(splitParagraphs("\n\n" + mixed + "\n\nfin"),
              (std::vector<std::string>{head, line12, repeated("b", 12), "fin"}));
}

}  // namespace
