/*
 * Turns marked-up or extracted book text into plain paragraphs through literal passes over the
 * bytes. splitParagraphs() unifies line ends, cuts at blank lines and hands each block to
 * splitParagraphBlock(), which joins the lines of a short block or makes paragraphs of the longer
 * lines of a long one. Entity decoding and tag stripping are not chained here, so their order is
 * the caller's choice: decoding first turns "&lt;b&gt;" into a tag that stripping then removes.
 */
#include "text/book_text.h"

#include <array>
#include <optional>
#include <utility>

#include "text/graphemes.h"
#include "text/regex.h"
#include "text/trimming.h"

namespace zorv::text {
namespace {

constexpr std::size_t kLongestSingleParagraph = 420;
constexpr std::size_t kShortestLineParagraph = 12;

struct Entity {
    std::string_view name;
    std::string_view replacement;
};

// The order matters: "&amp;" before "&lt;" and "&gt;".
constexpr std::array<Entity, 9> kEntities{{
    {"&nbsp;", " "},
    {"&amp;", "&"},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&quot;", "\""},
    {"&#39;", "'"},
    {"&mdash;", "\u2014"},
    {"&ldquo;", "\u201C"},
    {"&rdquo;", "\u201D"},
}};

// The search resumes behind each match in the source, so inserted text is not searched again in
// the same call. `from` must not be empty, or the position would never advance.
std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
    if (text.find(from) == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t position = 0;
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, position)) {
        out.append(text, position, at - position);
        out.append(to);
        position = at + from.size();
    }
    out.append(text, position, std::string::npos);
    return out;
}

// The parts are views into `text`, which must outlive them. There is always at least one, and a
// separator at the end adds an empty part. The separator must not be empty.
std::vector<std::string_view> splitAt(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t position = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, position)) {
        parts.push_back(text.substr(position, at - position));
        position = at + separator.size();
    }
    parts.push_back(text.substr(position));
    return parts;
}

}  // namespace

std::string decodeHTMLEntities(std::string_view text) {
    std::string out(text);
    // Each pass works on the result of the one before: "&amp;quot;" becomes "&quot;" and later a
    // quote mark, while "&amp;nbsp;" ends as "&nbsp;" because that pass is already over.
    for (const Entity& entity : kEntities)
        out = replacingAll(std::move(out), entity.name, entity.replacement);
    return out;
}

std::string stripTags(std::string_view text) {
    // "<[^>]+>" replaced by one space, in one pass: the pattern would rescan the
    // rest of the text for every "<" that no ">" follows (quadratic time).
    std::string spaced;
    spaced.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t open = text.find('<'); open != std::string_view::npos;
         open = text.find('<', open + 1)) {
        const std::size_t close = text.find('>', open + 1);
        // No later "<" can find a ">" either, so the rest is copied as it stands.
        if (close == std::string_view::npos) break;
        if (close == open + 1) continue;  // "<>" is no tag
        spaced.append(text.substr(copied, open - copied));
        spaced += ' ';
        // For "a<b>c", open is 1 and close is 3: "a" and a space are written, and copying resumes
        // at 4.
        copied = close + 1;
        open = close;
    }
    spaced.append(text.substr(copied));
    // Then "[ \t]+" replaced by one space, in place: as a pattern it would
    // copy the whole document into UTF-16 twice over.
    std::size_t kept = 0;
    bool inRun = false;
    for (const char c : spaced) {
        const bool blank = c == ' ' || c == '\t';
        // `kept` never overtakes the byte being read, so only bytes already seen are overwritten.
        // "x <i>y" has two spaces by now and ends as "x y".
        if (!(blank && inRun)) spaced[kept++] = blank ? ' ' : c;
        inRun = blank;
    }
    spaced.resize(kept);
    return spaced;
}

std::vector<std::string> splitParagraphs(std::string_view text) {
    // Must come before the split: "\r\n\r\n" holds no "\n\n" and would not separate blocks.
    const std::string unified = replacingAll(std::string(text), "\r\n", "\n");
    std::vector<std::string> paragraphs;
    for (const std::string_view block : splitAt(unified, "\n\n")) {
        for (std::string& paragraph : splitParagraphBlock(block))
            paragraphs.push_back(std::move(paragraph));
    }
    return paragraphs;
}

std::vector<std::string> splitParagraphBlock(std::string_view block) {
    const std::string trimmed = trimWhitespaceAndNewlines(block);
    if (trimmed.empty()) return {};
    // Counting to one past the limit is enough to tell a block of 420 from a longer one.
    if (graphemeCountUpTo(trimmed, kLongestSingleParagraph + 1) <= kLongestSingleParagraph)
        return {replacingAll(trimmed, "\n", " ")};
    std::vector<std::string> paragraphs;
    for (const std::string_view line : splitAt(trimmed, "\n")) {
        std::string kept = trimWhitespaceAndNewlines(line);
        // A long block whose lines all fall short of the minimum yields no paragraph.
        if (graphemeCountUpTo(kept, kShortestLineParagraph) >= kShortestLineParagraph)
            paragraphs.push_back(std::move(kept));
    }
    return paragraphs;
}

}  // namespace zorv::text
