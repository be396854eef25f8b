#include "ingest/pdf_document.h"

#include <fcntl.h>
#include <poll.h>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>

namespace zorv::ingest {
namespace {

// One empty page: drawing it builds poppler's first graphics state.
constexpr std::string_view kEmptyPagePdf =
    "%PDF-1.4\n"
    "1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 72 72]>>endobj\n"
    "xref\n0 4\n"
    "0000000000 65535 f \n"
    "0000000009 00000 n \n"
    "0000000052 00000 n \n"
    "0000000101 00000 n \n"
    "trailer<</Size 4/Root 1 0 R>>\n"
    "startxref\n162\n%%EOF\n";

// Runs once in the process, before any document is opened.
//
// poppler reports every oddity of a damaged file on stderr; the import reports
// its own outcome instead.
//
// Separate documents may be read on separate threads at once, but poppler
// keeps two colour profiles (sRGB and XYZ) that all documents share and that
// the first graphics state it builds creates, unguarded: two threads drawing
// their first pages together would both create them and free each other's,
// corrupting the heap. Every document is opened through this once flag, so
// drawing one empty page here creates them before any other document exists;
// every later graphics state only reads them. Everything else poppler shares
// between documents (its global parameters, their font, CMap and Unicode map
// caches) is guarded by poppler's own locks.
void preparePoppler() {
    static std::once_flag once;
    std::call_once(once, [] {
        poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
        const std::unique_ptr<poppler::document> empty(poppler::document::load_from_raw_data(
            kEmptyPagePdf.data(), static_cast<int>(kEmptyPagePdf.size())));
        const std::unique_ptr<poppler::page> page(empty ? empty->create_page(0) : nullptr);
        if (page) page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout);
    });
}

std::string toUtf8(const poppler::ustring& text) {
    if (text.empty()) return {};
    const poppler::byte_array bytes = text.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// The poppler document reads straight from these bytes, not from a copy. m_bytes is declared
// before m_document, so it is destroyed after it and the buffer outlives its reader; swapping the
// two members would break that.
PdfDocument::PdfDocument(std::unique_ptr<poppler::document> document,
                         std::shared_ptr<const std::vector<char>> bytes)
    : m_bytes(std::move(bytes)), m_document(std::move(document)) {
    // Only is_locked() may be asked of a document that still needs its password.
    m_locked = m_document->is_locked();
}

// Defined here because poppler::document is only declared in the header, and unique_ptr needs the
// complete type to delete it.
PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::open(const std::filesystem::path& path) {
    // Read the bytes ourselves: poppler opens directories and special files
    // without complaint and then fails in odd ways.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return nullptr;
    return openData(std::move(bytes));
}

std::unique_ptr<PdfDocument> PdfDocument::openData(std::vector<char> bytes) {
    return openShared(std::make_shared<const std::vector<char>>(std::move(bytes)));
}

std::unique_ptr<PdfDocument> PdfDocument::openShared(
    std::shared_ptr<const std::vector<char>> bytes) {
    preparePoppler();
    if (bytes->empty() || bytes->size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes->data(), static_cast<int>(bytes->size())));
    if (!document) return nullptr;
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(document), std::move(bytes)));
}

std::unique_ptr<PdfDocument> PdfDocument::reopen() const {
    // m_locked and m_bytes never change after construction, so this needs no mutex and several
    // threads may call it at once.
    if (m_locked) return nullptr;
    return openShared(m_bytes);
}

bool PdfDocument::isLocked() const { return m_locked; }

int PdfDocument::pageCount() const {
    if (m_locked) return 0;
    std::lock_guard lock(m_mutex);
    return m_document->pages();
}

std::string PdfDocument::title() const {
    if (m_locked) return {};
    std::lock_guard lock(m_mutex);
    return toUtf8(m_document->get_title());
}

std::string PdfDocument::author() const {
    if (m_locked) return {};
    std::lock_guard lock(m_mutex);
    return toUtf8(m_document->get_author());
}

std::optional<std::string> PdfDocument::pageText(int index) const {
    if (m_locked) return std::nullopt;
    std::lock_guard lock(m_mutex);
    // create_page hands over ownership. The page is declared after the lock and so is destroyed
    // before the mutex is released; mediaBox and renderPage rely on the same order.
    std::unique_ptr<poppler::page> page(m_document->create_page(index));
    if (!page) return std::nullopt;
    std::string text =
        toUtf8(page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout));
    // poppler ends every page's text with a form feed; it is not page content.
    while (!text.empty() && text.back() == '\f') text.pop_back();
    return text;
}

std::optional<PageSize> PdfDocument::mediaBox(int index) const {
    if (m_locked) return std::nullopt;
    std::lock_guard lock(m_mutex);
    std::unique_ptr<poppler::page> page(m_document->create_page(index));
    if (!page) return std::nullopt;
    const poppler::rectf box = page->page_rect(poppler::media_box);
    return PageSize{box.width(), box.height()};
}

std::optional<GrayImage> PdfDocument::renderPage(int index, double scale, int width,
                                                 int height) const {
    if (m_locked || width <= 0 || height <= 0) return std::nullopt;
    std::lock_guard lock(m_mutex);
    std::unique_ptr<poppler::page> page(m_document->create_page(index));
    if (!page || !poppler::page_renderer::can_render()) return std::nullopt;
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_gray8);
    renderer.set_paper_color(0xFFFFFFFF);
    renderer.set_render_hints(poppler::page_renderer::antialiasing |
                              poppler::page_renderer::text_antialiasing);
    // poppler wants dots per inch and a point is 1/72 inch, so scale 2 becomes 144. The last four
    // arguments cut the drawing to width x height pixels from the page's top left corner.
    const poppler::image image =
        renderer.render_page(page.get(), 72.0 * scale, 72.0 * scale, 0, 0, width, height);
    if (!image.is_valid() || image.width() <= 0 || image.height() <= 0) return std::nullopt;

    GrayImage gray;
    gray.width = std::min(image.width(), width);
    gray.height = std::min(image.height(), height);
    gray.bytesPerRow = gray.width;
    gray.pixels.resize(static_cast<std::size_t>(gray.width) *
                       static_cast<std::size_t>(gray.height));
    const char* source = image.const_data();
    // Rows are copied one by one because poppler may pad them: bytes_per_row can exceed the width,
    // while the rows of gray are packed without gaps.
    for (int row = 0; row < gray.height; ++row) {
        std::memcpy(gray.pixels.data() + static_cast<std::size_t>(row) * gray.width,
                    source + static_cast<std::size_t>(row) * image.bytes_per_row(),
                    static_cast<std::size_t>(gray.width));
    }
    return gray;
}

namespace {

// A shared anonymous mapping, unmapped on every path.
class SharedPixels {
public:
    explicit SharedPixels(std::size_t size) : m_size(size) {
        // MAP_SHARED is what lets the parent see the child's writes after fork; ordinary memory
        // would be copied on write and the drawing lost with the child.
        void* mapped =
            ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        m_data = mapped == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(mapped);
    }
    ~SharedPixels() {
        if (m_data) ::munmap(m_data, m_size);
    }
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;
    std::uint8_t* data() const { return m_data; }

private:
    std::size_t m_size;
    std::uint8_t* m_data = nullptr;
};

// The header the child writes before the pixels: the size it drew.
struct DrawnSize {
    int width = 0;
    int height = 0;
};

// The byte the child sends when it is done: 1 when it drew the page, 0 when
// it could not; none when it did not answer by `deadline` (or died first).
std::optional<char> awaitByte(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // The time left is worked out anew on each pass, so signals that interrupt poll or read
        // cannot stretch the wait past the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd waiting{.fd = fd, .events = POLLIN, .revents = 0};
        const int ready =
            ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char byte = 0;
        const ssize_t got = ::read(fd, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        // A read of zero is end of file: the write ends were closed and no byte was sent, as when
        // the child crashes.
        if (got != 1) return std::nullopt;
        return byte;
    }
}

}  // namespace

PdfDocument::BoundedRender PdfDocument::renderPageWithin(int index, double scale, int width,
                                                         int height,
                                                         std::chrono::milliseconds budget) const {
    if (m_locked || width <= 0 || height <= 0) return {};
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    SharedPixels shared(sizeof(DrawnSize) + pixels);
    if (!shared.data()) return {};
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
    const auto deadline = std::chrono::steady_clock::now() + budget;
    // The calling thread must not hold m_mutex here: the child's renderPage locks its own copy of
    // it, and a copy held at fork would never be released.
    const pid_t child = ::fork();
    if (child == 0) {
        // The child only draws and leaves: no destructors, no exit handlers.
        ::close(pipe[0]);
        const std::optional<GrayImage> image = renderPage(index, scale, width, height);
        char done = 0;
        if (image && image->width <= width && image->height <= height) {
            const DrawnSize drawn{image->width, image->height};
            std::memcpy(shared.data(), &drawn, sizeof drawn);
            std::memcpy(shared.data() + sizeof drawn, image->pixels.data(), image->pixels.size());
            // Set only after the header and the pixels are in place, so a 1 tells the parent that
            // the mapping is complete.
            done = 1;
        }
        [[maybe_unused]] const ssize_t written = ::write(pipe[1], &done, 1);
        ::_exit(0);
    }
    ::close(pipe[1]);
    BoundedRender result;
    if (child < 0) {
        ::close(pipe[0]);
        return result;
    }
    const std::optional<char> answer = awaitByte(pipe[0], deadline);
    ::close(pipe[0]);
    const bool drawn = answer == 1;
    // Without an answer the child may still be drawing. It is killed first because waitpid below
    // would otherwise block until it finished.
    if (!answer) {
        result.overBudget = std::chrono::steady_clock::now() >= deadline;
        ::kill(child, SIGKILL);
    }
    int status = 0;
    // Reaps the child on success and failure alike, so no zombie stays behind. The exit status is
    // not consulted, as the byte already told the outcome.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!drawn) return result;
    DrawnSize size;
    std::memcpy(&size, shared.data(), sizeof size);
    // The size comes from another process, so it is checked against the request before it decides
    // how many bytes are read from the mapping.
    if (size.width <= 0 || size.height <= 0 || size.width > width || size.height > height)
        return result;
    GrayImage image;
    image.width = size.width;
    image.height = size.height;
    image.bytesPerRow = size.width;
    const std::uint8_t* source = shared.data() + sizeof size;
    image.pixels.assign(source, source + static_cast<std::size_t>(size.width) *
                                             static_cast<std::size_t>(size.height));
    result.image = std::move(image);
    return result;
}

}  // namespace zorv::ingest
