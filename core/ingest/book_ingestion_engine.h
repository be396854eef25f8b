#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ingest/ingest_progress.h"
#include "ingest/pdf_importer.h"
#include "model/book_ingestion_outcome.h"
#include "zip/native_zip_archive.h"

namespace zorv::ingest {

using IngestClock = std::chrono::steady_clock;

// The one way a file becomes a book: dispatches on the lower-cased extension
// ("epub", "pdf", "txt", "md", "markdown"), imports, and wraps the result in an
// outcome (the built book with the elapsed milliseconds, a refusal of a
// protected file, or a failure with a Spanish and an English message). Never
// throws and stores nothing; synchronous on the caller's thread.
BookIngestionOutcome ingest(const std::filesystem::path& url);
// The same, telling `progress` how far a PDF import is (page N of M) while it
// runs, so that a caller can show it.
BookIngestionOutcome ingest(const std::filesystem::path& url,
                            const IngestProgressHandler& progress);

// The EPUB importer; the elapsed time is measured from `startTime`.
BookIngestionOutcome ingestEPUB(const std::filesystem::path& url,
                                IngestClock::time_point startTime);
// The same for an EPUB already in memory (`fileName` names it in a refusal and
// gives the default title; `sourcePath` is recorded in the book).
BookIngestionOutcome ingestEPUBData(std::vector<std::uint8_t> bytes, std::string_view fileName,
                                    const std::string& sourcePath,
                                    IngestClock::time_point startTime,
                                    NativeZIPArchive::Limits limits = {});

// The PDF importer; the elapsed time is measured from `startTime`.
BookIngestionOutcome ingestPDF(const std::filesystem::path& url, IngestClock::time_point startTime,
                               const PdfReadOptions& options = {});

// Plain text and Markdown, imported alike: strict UTF-8, one chapter.
BookIngestionOutcome ingestPlainText(const std::filesystem::path& url, BookSourceFormat format,
                                     IngestClock::time_point startTime);

}  // namespace zorv::ingest

namespace zorv {
namespace BookIngestionEngine = ingest;
}
