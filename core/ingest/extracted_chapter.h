#pragma once

#include <string>
#include <vector>

namespace zorv::ingest {

// One chapter as an importer hands it to the book builder: its title (used for
// both languages of its beats) and its paragraphs in reading order, each
// trimmed and non-empty as splitParagraphs makes them.
struct ExtractedChapter {
    std::string chapterTitle;
    std::vector<std::string> paragraphs;
};

}  // namespace zorv::ingest
