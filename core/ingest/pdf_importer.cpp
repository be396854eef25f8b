/*
 * Turns a PDF into chapters of paragraphs, one per page that still has text after cleaning, and
 * wraps them as a book outcome. ingestPDF opens the file and maps the reading's status to a
 * result, while readPdfChapters does the reading. Text layers come first, nearly empty ones go
 * through drawing and recognition, and running lines are then removed across the pages together,
 * so that step has to wait for both sources of text. Threads write to separate result slots and
 * are joined before the results are used.
 */
#include "ingest/pdf_importer.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

#include "ingest/character_limits.h"
#include "ingest/ingestion_support.h"
#include "ingest/text_recognizer.h"
#include "text/book_text.h"
#include "text/case_mapping.h"
#include "text/graphemes.h"
#include "text/regex.h"
#include "text/trimming.h"

namespace zorv::ingest {
namespace {

constexpr std::size_t kRecognitionBelowCharacters = 24;
// Inclusive: the counting below tests for fewer than 80 + 1 characters, so a line of exactly 80
// can still count as a running line.
constexpr std::size_t kRunningLineMaxCharacters = 80;

// Every character is a number, a hyphen-minus or a space: "12", "- 12 -".
bool isBarePageNumber(std::string_view line) {
    const std::string trimmed = text::trimWhitespaceAndNewlines(line);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(trimmed.data());
    const auto length = static_cast<std::int32_t>(trimmed.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 c = 0;
        // Moves offset past one code point and sets c negative on ill-formed UTF-8, which the test
        // below turns into "not a page number".
        U8_NEXT(bytes, offset, length, c);
        if (c == '-' || c == ' ') continue;
        // A numeric character is one with a numeric value, which takes in the
        // numerals written as CJK ideographs besides every number category.
        if (c < 0 || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) == U_NT_NONE) return false;
    }
    return true;
}

// Blank lines are dropped, so front() and back() of the result are lines with text, which the
// search for running lines relies on. "A\r\n\r\n 7 " gives "A" and "7".
std::vector<std::string> pageLines(std::string_view pageText) {
    std::string text(pageText);
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.replace(at, 2, "\n");
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Ends because a last piece without a line feed sets end to size(), and start then becomes
    // size() + 1.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text::trimWhitespace(std::string_view(text).substr(start, end - start));
        if (!line.empty()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::optional<RecognitionRaster> recognitionRaster(PageSize mediaBox) {
    // Written as negated comparisons so that a NaN side is refused too.
    if (!(mediaBox.width > 10) || !(mediaBox.height > 10)) return std::nullopt;
    // A 595 x 842 page would allow 2.14 and is held at 2.0, giving 1190 x 1684; a 1000 x 2000 page
    // gets 0.9, giving 900 x 1800.
    const double scale = std::min(1800.0 / std::max(mediaBox.width, mediaBox.height), 2.0);
    const double width = std::trunc(mediaBox.width * scale);
    const double height = std::trunc(mediaBox.height * scale);
    // A very long strip can lose its short side: 11 x 100000 scales by 0.018 to a width of 0. The
    // upper bound keeps the casts to int in range, and an infinite side ends here as well, since
    // it makes a product NaN.
    if (!(width >= 1 && height >= 1 && width <= 1e6 && height <= 1e6)) return std::nullopt;
    return RecognitionRaster{scale, static_cast<int>(width), static_cast<int>(height)};
}

RecognitionRaster withinPixelBudget(RecognitionRaster raster, std::int64_t pixelBudget) {
    // Widened before multiplying, so the product cannot overflow int.
    const auto pixels = static_cast<std::int64_t>(raster.width) * raster.height;
    // A budget of zero or less means no limit.
    if (pixelBudget <= 0 || pixels <= pixelBudget) return raster;
    // The square root, because both sides shrink: 1800 x 1800 under a budget of 810000 gives 0.5,
    // so 900 x 900. The scale shrinks by the same factor, or the page would no longer match its
    // raster and would be cut off.
    const double shrink = std::sqrt(static_cast<double>(pixelBudget) / static_cast<double>(pixels));
    const double width = std::trunc(raster.width * shrink);
    const double height = std::trunc(raster.height * shrink);
    return {raster.scale * shrink, std::max(1, static_cast<int>(width)),
            std::max(1, static_cast<int>(height))};
}

std::string runningLineKey(std::string_view line) {
    static const text::Regex digits("\\d+");
    return text::lowercased(text::trimWhitespaceAndNewlines(digits.replaceAllLiteral(line, "#")));
}

// Counts first and removes afterwards, since whether a line repeats is known only once all pages
// are seen. A page left without lines keeps its slot, so numbering by position does not shift.
std::vector<std::vector<std::string>> stripRunningHeadersAndFooters(
    std::vector<std::vector<std::string>> pages) {
    if (pages.size() < 3) return pages;
    std::map<std::string, std::size_t> headerCounts;
    std::map<std::string, std::size_t> footerCounts;
    for (const auto& lines : pages) {
        if (lines.empty()) continue;
        if (hasFewerCharactersThan(lines.front(), kRunningLineMaxCharacters + 1))
            ++headerCounts[runningLineKey(lines.front())];
        if (hasFewerCharactersThan(lines.back(), kRunningLineMaxCharacters + 1))
            ++footerCounts[runningLineKey(lines.back())];
    }
    // Half the pages, rounded down, but 2 for three pages: 3 / 2 would be 1, and every short first
    // and last line would count as repeated. Five pages need 2, ten need 5.
    const std::size_t threshold = pages.size() == 3 ? 2 : pages.size() / 2;
    auto countOf = [](const std::map<std::string, std::size_t>& counts, const std::string& key) {
        const auto it = counts.find(key);
        return it == counts.end() ? std::size_t{0} : it->second;
    };
    for (auto& lines : pages) {
        if (!lines.empty() && countOf(headerCounts, runningLineKey(lines.front())) >= threshold) {
            lines.erase(lines.begin());
        }
        // Checked again for emptiness because the header step may have taken a page's single line.
        // A bare number at the bottom goes without regard to its count; one at the top goes only
        // through the shared key "#".
        if (!lines.empty() && (isBarePageNumber(lines.back()) ||
                               countOf(footerCounts, runningLineKey(lines.back())) >= threshold)) {
            lines.pop_back();
        }
    }
    return pages;
}

// Uses the default budgets and drops the skipped flag, so a page too small to draw and one that
// failed both come back as none.
std::optional<std::string> ocrPageText(const PdfDocument& document, int pageIndex,
                                       TesseractEngine& engine) {
    return recognizePage(document, pageIndex, engine, {}).text;
}

PageRecognition recognizePage(const PdfDocument& document, int pageIndex, TesseractEngine& engine,
                              const PdfReadOptions& options) {
    const std::optional<PageSize> box = document.mediaBox(pageIndex);
    if (!box) return {.text = std::nullopt, .skipped = true};
    const std::optional<RecognitionRaster> fitted = recognitionRaster(*box);
    // A page too small to draw is no failure: it has nothing to recognise.
    if (!fitted) return {};
    const RecognitionRaster raster = withinPixelBudget(*fitted, options.recognitionPixelBudget);
    const PdfDocument::BoundedRender render = document.renderPageWithin(
        pageIndex, raster.scale, raster.width, raster.height, options.renderBudget);
    if (!render.image) return {.text = std::nullopt, .skipped = true};
    return {
        .text = engine.recognize(*render.image, static_cast<int>(std::lround(72.0 * raster.scale))),
        .skipped = false};
}

namespace {

// Counts the pages done and tells the caller, one call at a time.
class ProgressReporter {
public:
    ProgressReporter(const IngestProgressHandler& handler, int pageCount)
        : m_handler(handler), m_progress{.page = 0, .pageCount = pageCount, .skippedPages = 0} {}

    // The handler runs with the lock held, on whichever thread finished the page, recognition
    // workers included. It must not call back into this reporter, as the mutex is not recursive.
    void pageDone(bool skipped) {
        std::lock_guard lock(m_mutex);
        ++m_progress.page;
        if (skipped) ++m_progress.skippedPages;
        if (m_handler) m_handler(m_progress);
    }
    // Pages that were never attempted (no engine) are done all the same.
    void allDone() {
        std::lock_guard lock(m_mutex);
        if (m_progress.page >= m_progress.pageCount) return;
        m_progress.page = m_progress.pageCount;
        if (m_handler) m_handler(m_progress);
    }
    int skippedPages() {
        std::lock_guard lock(m_mutex);
        return m_progress.skippedPages;
    }

private:
    // A reference, so the handler must outlive the reporter.
    const IngestProgressHandler& m_handler;
    std::mutex m_mutex;
    IngestProgress m_progress;
};

// The text layers of pages 0 to count - 1 (none for a page that cannot be
// obtained), read by several threads, each from its own copy of the document:
// poppler takes most of an import's time here, and a document is read by one
// thread at a time. Copies may be read at once because what poppler shares
// between documents was set up when the first one opened (PdfDocument).
std::vector<std::optional<std::string>> textLayers(const PdfDocument& document, int count) {
    std::vector<std::optional<std::string>> layers(static_cast<std::size_t>(std::max(count, 0)));
    constexpr int kPagesPerReader = 16;
    // One reader per 16 pages, at least one and at most 8 or the number of cores: 15 pages give 1,
    // 100 give 6 on a machine with 8 cores. The inner max covers hardware_concurrency() returning
    // 0.
    const unsigned readers =
        std::clamp<unsigned>(static_cast<unsigned>(count / kPagesPerReader), 1,
                             std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    if (readers == 1) {
        for (int index = 0; index < count; ++index) layers[index] = document.pageText(index);
        return layers;
    }
    // Hands each index to one thread; the vector is never resized meanwhile, so the threads write
    // their own elements without a lock.
    std::atomic<int> next{0};
    auto read = [&] {
        const std::shared_ptr<const PdfDocument> own = document.reopen();
        // Without a copy the thread falls back to the caller's document, whose own lock makes the
        // readers take turns.
        const PdfDocument& source = own ? *own : document;
        for (int index = next++; index < count; index = next++)
            layers[index] = source.pageText(index);
    };
    std::vector<std::jthread> threads;
    threads.reserve(readers);
    for (unsigned i = 0; i < readers; ++i) threads.emplace_back(read);
    threads.clear();  // joins them
    return layers;
}

}  // namespace

PdfReading readPdfChapters(const PdfDocument& document, const PdfReadOptions& options) {
    PdfReading reading;
    if (document.isLocked()) {
        reading.status = PdfReading::Status::locked;
        return reading;
    }
    const int pageCount = document.pageCount();
    if (pageCount < 1) {
        reading.status = PdfReading::Status::noPages;
        return reading;
    }

    // Text layers first, in order; the pages that need recognition are noted.
    struct PageText {
        int index;
        std::string text;
    };
    std::vector<PageText> pages;
    std::vector<std::size_t> toRecognise;
    // A negative maxPages counts as 0; nothing is read then and the status ends as noText.
    const int readCount = std::min(pageCount, std::max(options.maxPages, 0));
    ProgressReporter progress(options.progress, readCount);
    std::vector<std::optional<std::string>> layers = textLayers(document, readCount);
    for (int index = 0; index < readCount; ++index) {
        std::optional<std::string>& layer = layers[index];
        // Counted as done but not as skipped, and given no entry in `pages`.
        if (!layer) {
            progress.pageDone(false);
            continue;
        }
        std::string text = text::trimWhitespaceAndNewlines(*layer);
        if (hasFewerCharactersThan(text, kRecognitionBelowCharacters)) {
            // Holds the position in `pages`, not the page index: if page 0 cannot be obtained,
            // page 1 sits at position 0. It is taken before the push_back below, so size() is the
            // coming entry's position. Progress for this page is left to the worker.
            toRecognise.push_back(pages.size());
        } else {
            progress.pageDone(false);
        }
        pages.push_back({index, std::move(text)});
    }

    if (!toRecognise.empty()) {
        unsigned workers = options.maxRecognitionWorkers;
        if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
        const auto recognised =
            recognizeInParallel(toRecognise.size(), workers, [&]() -> RecognitionWork {
                // Each worker renders from its own document (without one it shares
                // ours), in a child process per page: a child has its own copy of
                // everything poppler shares, set up before the first document opened.
                std::shared_ptr<const PdfDocument> own = document.reopen();
                // `own` is captured by value to keep the copy open as long as the work exists, and
                // is a shared_ptr because std::function needs a copyable callable. The references
                // stay valid since recognizeInParallel joins its threads before returning.
                return [&, own](std::size_t job, TesseractEngine& engine) {
                    PageRecognition page = recognizePage(
                        own ? *own : document, pages[toRecognise[job]].index, engine, options);
                    progress.pageDone(page.skipped);
                    return std::move(page.text);
                };
            });
        // Applied after the workers have ended. An empty or missing result leaves the short text
        // layer in place, so a page holding just "Fin" keeps it.
        for (std::size_t job = 0; job < toRecognise.size(); ++job) {
            if (recognised[job] && !recognised[job]->empty())
                pages[toRecognise[job]].text = *recognised[job];
        }
    }

    std::vector<std::vector<std::string>> lines;
    lines.reserve(pages.size());
    for (const auto& page : pages) lines.push_back(pageLines(page.text));
    lines = stripRunningHeadersAndFooters(std::move(lines));

    // The number follows the position in the list and advances even for pages that yield no
    // chapter.
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        std::string joined;
        for (const auto& line : lines[number - 1]) {
            if (!joined.empty()) joined += '\n';
            joined += line;
        }
        std::vector<std::string> paragraphs = text::splitParagraphs(joined);
        if (paragraphs.empty()) continue;
        reading.chapters.push_back({"Página " + std::to_string(number), std::move(paragraphs)});
    }
    // Catches up for pages whose worker had no engine and so never reported them.
    progress.allDone();
    reading.skippedPages = progress.skippedPages();
    reading.status = reading.chapters.empty() ? PdfReading::Status::noText : PdfReading::Status::ok;
    reading.title = text::trimWhitespaceAndNewlines(document.title());
    reading.author = text::trimWhitespaceAndNewlines(document.author());
    return reading;
}

BookIngestionOutcome ingestPDF(const std::filesystem::path& url, IngestClock::time_point startTime,
                               const PdfReadOptions& options) {
    const std::unique_ptr<PdfDocument> document = PdfDocument::open(url);
    if (!document) return detail::failure(messages::kPdfUnopenable);
    PdfReading reading = readPdfChapters(*document, options);
    // A locked document gets its own outcome, apart from the plain failures; only ok goes on to
    // build the book.
    switch (reading.status) {
        case PdfReading::Status::locked:
            return IngestionDrmProtected{
                DRMDetectionInfo(detail::pathText(url.filename()), BookSourceFormat::pdf,
                                 messages::kPdfLocked.es, messages::kPdfLocked.en)};
        case PdfReading::Status::noPages:
            return detail::failure(messages::kPdfNoPages);
        case PdfReading::Status::noText:
            return detail::failure(messages::kPdfNoText);
        case PdfReading::Status::ok:
            break;
    }
    const std::string title =
        reading.title.empty() ? detail::titleFromFileName(url) : reading.title;
    const std::string author =
        reading.author.empty() ? std::string(messages::kPdfAuthor) : reading.author;
    return detail::success(buildBookAndBeats(title, author, BookSourceFormat::pdf,
                                             detail::pathText(url), std::move(reading.chapters)),
                           startTime);
}

}  // namespace zorv::ingest
