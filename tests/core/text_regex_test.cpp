#include "text/book_text.h"
#include "text/regex.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace zorv::text;

namespace {

TEST(TextRegex, FirstMatchWithGroupsAndByteOffsets) {
    const Regex label("^([A-Z\u00C1\u00C9\u00CD\u00D3\u00DA\u00D1][A-Za-z\u00C1\u00C9\u00CD\u00D3\u00DA\u00D1"
                      "\u00E1\u00E9\u00ED\u00F3\u00FA\u00F1\\. ]{1,24}):\\s+",
                      {.caseInsensitive = true, .dotMatchesLineSeparators = true});
    const std::string line = "\u00e1lvaro Su\u00e1rez: buenas noches";
    const auto match = label.firstMatch(line);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->text(1), "\u00e1lvaro Su\u00e1rez");
    EXPECT_EQ(match->groups[1]->start, 0u);
    EXPECT_EQ(match->groups[1]->end, std::string("\u00e1lvaro Su\u00e1rez").size());
    EXPECT_FALSE(label.hasMatch("  Holmes: no al principio"));

    const Regex tag("<([a-z]+)>");
    const std::string html = "ni\u00F1o <b> y <i>";
    const auto all = tag.allMatches(html);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].groups[0]->start, 6u);  // "ñ" takes two bytes
    EXPECT_EQ(all[1].text(1), "i");
    EXPECT_EQ(html.substr(all[1].groups[0]->start, all[1].groups[0]->end - all[1].groups[0]->start), "<i>");
    // Characters outside the basic plane take two UTF-16 units and four bytes.
    const auto afterEmoji = tag.firstMatch("\U0001F600\U0001F1EA\U0001F1F8<em>");
    ASSERT_TRUE(afterEmoji);
    EXPECT_EQ(afterEmoji->groups[0]->start, 12u);
    EXPECT_EQ(afterEmoji->groups[1]->end, 15u);
}

TEST(TextRegex, OptionsAndOptionalGroups) {
    EXPECT_FALSE(Regex("a.b").hasMatch("A\nB"));
    EXPECT_FALSE(Regex("a.b", {.caseInsensitive = true}).hasMatch("A\nB"));
    EXPECT_TRUE(Regex("a.b", {.caseInsensitive = true, .dotMatchesLineSeparators = true}).hasMatch("A\nB"));
    EXPECT_TRUE(Regex("\u00F1", {.caseInsensitive = true}).hasMatch("\u00D1"));
    const auto match = Regex("(x)|(y)").firstMatch("y");
    ASSERT_TRUE(match);
    EXPECT_FALSE(match->matched(1));
    EXPECT_EQ(match->text(2), "y");
}

TEST(TextRegex, ReplacesEveryMatch) {
    const Regex word("(\\w+)@");
    EXPECT_EQ(word.replaceAll("ana@ b\u00E9a@", "[$1]"), "[ana] [b\u00E9a]");
    EXPECT_EQ(word.replaceAllLiteral("ana@", "$1\\"), "$1\\");
    EXPECT_THROW(word.replaceAll("ana@", "$7"), RegexError);
}

TEST(TextRegex, PatternThatDoesNotCompileThrows) {
    EXPECT_THROW(makeRegex("(unclosed"), RegexError);
    EXPECT_THROW(makeRegex("[z-a]"), RegexError);
}

TEST(TextRegex, OneCompiledPatternServesManyThreads) {
    const Regex digits("[0-9]+");
    std::vector<std::thread> threads;
    std::vector<int> found(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) found[t] += digits.firstMatch("p\u00E1gina " + std::to_string(i)) ? 1 : 0;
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
    EXPECT_EQ(stripTags("<p class=\"a\">Hola <b>mundo</b></p>\n<p>x</p>"), " Hola mundo \n x ");
    EXPECT_EQ(stripTags("a\t\t b  c"), "a b c");
    EXPECT_EQ(stripTags("1 < 2 y 3 > 2"), "1 2");
}

std::string repeated(const std::string& unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

TEST(TextParagraphs, SplitsAtBlankLines) {
    struct Case {
        std::string text;
        std::vector<std::string> paragraphs;
    };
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
    const std::string at420 = head + "\n" + repeated("a", 19);   // 420 characters with the line feed
    const std::string at421 = head + "\n" + repeated("a", 20);   // 421
    EXPECT_EQ(splitParagraphBlock(at420), std::vector<std::string>{head + " " + repeated("a", 19)});
    EXPECT_EQ(splitParagraphBlock(at421), (std::vector<std::string>{head, repeated("a", 20)}));

    const std::string mixed = head + "\n  " + line11 + " \n" + line12 + "\n\t" + repeated("b", 12);
    EXPECT_EQ(splitParagraphBlock(mixed), (std::vector<std::string>{head, line12, repeated("b", 12)}));
    EXPECT_EQ(splitParagraphs("\n\n" + mixed + "\n\nfin"),
              (std::vector<std::string>{head, line12, repeated("b", 12), "fin"}));
}

}  // namespace
