/*
 * Maps a file to a book outcome by its extension, holding the dispatcher and the small file
 * helpers around it. The dispatcher takes the start time first, so the reported milliseconds cover
 * the whole import, then hands path and clock start to one importer. Exceptions stop here:
 * whatever escapes an importer becomes a failure outcome with that format's message.
 */
#include "ingest/book_ingestion_engine.h"

#include <fstream>
#include <new>

#include "ingest/ingestion_support.h"
#include "text/case_mapping.h"
#include "text/utf8_repair.h"

namespace zorv::ingest {
namespace detail {

// Every failure gives nullopt; `tooLarge`, which may be null, tells a file past the cap from one
// that cannot be read. It is reset on entry, so a caller can reuse the same flag.
std::optional<std::vector<std::uint8_t>> readBookFile(const std::filesystem::path& path,
                                                      bool* tooLarge) {
    bool ignored = false;
    bool& overSize = tooLarge ? *tooLarge : ignored;
    overSize = false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    if (size > kMaxBookFileBytes) {
        overSize = true;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    char buffer[1 << 16];
    // Read to the end rather than trusting the size: the file may change while read.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        // The last read usually comes up short and sets the stream's fail state; gcount still
        // holds its bytes, which is why the loop tests both.
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        if (bytes.size() > kMaxBookFileBytes) {
            overSize = true;
            return std::nullopt;
        }
    }
    // Reaching the end also sets the fail bit, so only bad() marks a real read error here.
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::string titleFromFileName(const std::filesystem::path& path) {
    return pathText(path.filename().stem());
}

std::string pathText(const std::filesystem::path& path) {
    return text::makeValidUtf8(path.string());
}

double elapsedMs(IngestClock::time_point start) {
    return std::chrono::duration<double, std::milli>(IngestClock::now() - start).count();
}

BookIngestionOutcome success(BuiltBook built, IngestClock::time_point start) {
    return IngestionSuccess{std::move(built.book), std::move(built.beats), elapsedMs(start)};
}

}  // namespace detail

BookIngestionOutcome ingest(const std::filesystem::path& url) { return ingest(url, {}); }

BookIngestionOutcome ingest(const std::filesystem::path& url,
                            const IngestProgressHandler& progress) {
    const IngestClock::time_point start = IngestClock::now();
    const std::string extension = text::lowercased(url.filename().extension().string());
    // Set before each importer is called, so that the catch below knows which format's message to
    // give. It keeps its first value when no extension matches, for instance for a name without a
    // dot.
    const messages::Pair* unreadable = &messages::kUnsupportedFormat;
    try {
        if (extension == ".epub") {
            unreadable = &messages::kEpubUnreadable;
            return ingestEPUB(url, start);
        }
        if (extension == ".pdf") {
            unreadable = &messages::kPdfUnopenable;
            PdfReadOptions options;
            options.progress = progress;
            return ingestPDF(url, start, options);
        }
        if (extension == ".txt" || extension == ".md" || extension == ".markdown") {
            unreadable = &messages::kTextUnreadable;
            return ingestPlainText(
                url, extension == ".txt" ? BookSourceFormat::text : BookSourceFormat::markdown,
                start);
        }
    } catch (...) {
        // Whatever an importer could not handle (memory exhausted, a platform
        // error) ends as its format's failure; the platform's text is never shown.
    }
    return detail::failure(*unreadable);
}

}  // namespace zorv::ingest
