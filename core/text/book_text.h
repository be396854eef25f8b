#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by the importers: entity decoding and tag stripping of
// XHTML, and paragraph splitting of extracted text.
namespace zorv::text {

// Replaces, in this order and literally, "&nbsp;", "&amp;", "&lt;", "&gt;",
// "&quot;", "&#39;", "&mdash;", "&ldquo;" and "&rdquo;". "&amp;" goes before
// "&lt;", so a doubly escaped "&amp;lt;" ends as "<". No other entity is touched.
std::string decodeHTMLEntities(std::string_view text);

// Every tag ("<" up to the next ">") becomes one space, then every run of
// spaces and tabs one space. Line breaks survive.
std::string stripTags(std::string_view text);

// Blocks separated by a blank line ("\n\n" after "\r\n" became "\n"), each
// passed through splitParagraphBlock; the paragraphs in order.
std::vector<std::string> splitParagraphs(std::string_view text);

// One block without blank lines, trimmed: up to 420 characters it is one
// paragraph with its line feeds as spaces; longer, each trimmed line of 12 or
// more characters is a paragraph and shorter lines are dropped.
std::vector<std::string> splitParagraphBlock(std::string_view block);

}  // namespace zorv::text
