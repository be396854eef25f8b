#include <algorithm>

#include "ingest/book_ingestion_engine.h"
#include "ingest/ingestion_support.h"
#include "text/book_text.h"
#include "text/utf8_decoding.h"

namespace zorv::ingest {

BookIngestionOutcome ingestPlainText(const std::filesystem::path& url, BookSourceFormat format,
                                     IngestClock::time_point startTime) {
    const auto bytes = detail::readBookFile(url);
    if (!bytes) return detail::failure(messages::kTextUnreadable);
    std::optional<std::string> text = text::decodeUtf8(std::span<const std::uint8_t>(*bytes));
    // A NUL is valid UTF-8 but never part of a text document: such a file is binary.
    if (!text || text->find('\0') != std::string::npos)
        return detail::failure(messages::kTextUnreadable);

    std::vector<std::string> paragraphs = text::splitParagraphs(*text);
    if (paragraphs.empty()) return detail::failure(messages::kTextEmpty);

    std::vector<ExtractedChapter> chapters;
    chapters.push_back({"Capítulo 1", std::move(paragraphs)});
    return detail::success(buildBookAndBeats(detail::titleFromFileName(url), messages::kTextAuthor,
                                             format, detail::pathText(url), chapters),
                           startTime);
}

}  // namespace zorv::ingest
