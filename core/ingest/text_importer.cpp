#include <algorithm>

#include "ingest/book_ingestion_engine.h"
#include "ingest/ingestion_support.h"
#include "text/book_text.h"
#include "text/utf8_decoding.h"

namespace zorv::ingest {
namespace {

void withCarriageReturnsAsLineFeeds(std::string& text) {
    for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1)) {
        if (at + 1 >= text.size() || text[at + 1] != '\n') text[at] = '\n';
    }
}

}  // namespace

BookIngestionOutcome ingestPlainText(const std::filesystem::path& url, BookSourceFormat format,
                                     IngestClock::time_point startTime) {
    bool tooLarge = false;
    const auto bytes = detail::readBookFile(url, &tooLarge);
    if (!bytes)
        return detail::failure(tooLarge ? messages::kTextTooLarge : messages::kTextUnreadable);
    std::optional<std::string> text = text::decodeUtf8(std::span<const std::uint8_t>(*bytes));
    // A NUL is valid UTF-8 but never part of a text document: such a file is binary.
    if (!text || text->find('\0') != std::string::npos)
        return detail::failure(messages::kTextUnreadable);
    // Line ends written as a carriage return alone (old Mac files) end lines
    // like any other; CR LF stays for the paragraph split to unify.
    withCarriageReturnsAsLineFeeds(*text);

    std::vector<std::string> paragraphs = text::splitParagraphs(*text);
    if (paragraphs.empty()) return detail::failure(messages::kTextEmpty);

    std::vector<ExtractedChapter> chapters;
    chapters.push_back({"Capítulo 1", std::move(paragraphs)});
    return detail::success(buildBookAndBeats(detail::titleFromFileName(url), messages::kTextAuthor,
                                             format, detail::pathText(url), std::move(chapters)),
                           startTime);
}

}  // namespace zorv::ingest
