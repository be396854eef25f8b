#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace poppler {
class document;
}

namespace zorv::ingest {

// An 8-bit grey image, rows top to bottom.
struct GrayImage {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    std::vector<std::uint8_t> pixels;
};

// Width and height of a page box, in points.
struct PageSize {
    double width = 0;
    double height = 0;
};

// One opened PDF document (poppler-cpp). A locked document answers isLocked()
// and nothing else: poppler misreports or even crashes on other calls before
// the password is given, so every other accessor returns nothing for it.
//
// poppler is not safe for concurrent use of one document; every accessor takes
// the document's own lock. Workers that read or render in parallel each
// reopen() the document: separate documents may be used on separate threads,
// since what poppler shares between them is set up once, before the first
// document is opened (see preparePoppler).
class PdfDocument {
public:
    // None when poppler cannot open the file as a PDF.
    static std::unique_ptr<PdfDocument> open(const std::filesystem::path& path);
    // The same from bytes in memory (kept alive by the document).
    static std::unique_ptr<PdfDocument> openData(std::vector<char> bytes);
    // A second, independent document over the same bytes (not copied), so that
    // another thread can render pages without waiting for this one's lock;
    // none when poppler cannot open it again or the document is locked.
    std::unique_ptr<PdfDocument> reopen() const;
    ~PdfDocument();

    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    bool isLocked() const;
    int pageCount() const;

    // The document's title and author attributes as UTF-8, empty when absent.
    std::string title() const;
    std::string author() const;

    // The page's text layer in reading order; none when the page cannot be
    // obtained, empty when it has no text.
    std::optional<std::string> pageText(int index) const;
    // The page's media box; none when the page cannot be obtained.
    std::optional<PageSize> mediaBox(int index) const;
    // The page drawn on white at `scale` pixels per point, cut to exactly
    // width x height pixels; none when it cannot be rendered.
    std::optional<GrayImage> renderPage(int index, double scale, int width, int height) const;

    // renderPage within `budget`, in a child process of its own: a page that is
    // not drawn in time (dense vector art can take minutes) is abandoned, the
    // child killed. The child draws into a shared buffer of exactly width x
    // height bytes, so the pixels it may use are fixed before it starts.
    struct BoundedRender {
        std::optional<GrayImage> image;
        bool overBudget = false;  // stopped at the budget (else: failed or drawn)
    };
    BoundedRender renderPageWithin(int index, double scale, int width, int height,
                                   std::chrono::milliseconds budget) const;

private:
    PdfDocument(std::unique_ptr<poppler::document> document,
                std::shared_ptr<const std::vector<char>> bytes);
    static std::unique_ptr<PdfDocument> openShared(std::shared_ptr<const std::vector<char>> bytes);

    std::shared_ptr<const std::vector<char>> m_bytes;
    std::unique_ptr<poppler::document> m_document;
    bool m_locked = false;
    mutable std::mutex m_mutex;
};

}  // namespace zorv::ingest
