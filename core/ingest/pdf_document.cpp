#include "ingest/pdf_document.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace zorv::ingest {
namespace {

// poppler reports every oddity of a damaged file on stderr; the import reports
// its own outcome instead.
void silencePoppler() {
    static std::once_flag once;
    std::call_once(
        once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

std::string toUtf8(const poppler::ustring& text) {
    if (text.empty()) return {};
    const poppler::byte_array bytes = text.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

PdfDocument::PdfDocument(std::unique_ptr<poppler::document> document,
                         std::shared_ptr<const std::vector<char>> bytes)
    : m_bytes(std::move(bytes)), m_document(std::move(document)) {
    // Only is_locked() may be asked of a document that still needs its password.
    m_locked = m_document->is_locked();
}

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
    silencePoppler();
    if (bytes->empty() || bytes->size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes->data(), static_cast<int>(bytes->size())));
    if (!document) return nullptr;
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(document), std::move(bytes)));
}

std::unique_ptr<PdfDocument> PdfDocument::reopen() const {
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
    for (int row = 0; row < gray.height; ++row) {
        std::memcpy(gray.pixels.data() + static_cast<std::size_t>(row) * gray.width,
                    source + static_cast<std::size_t>(row) * image.bytes_per_row(),
                    static_cast<std::size_t>(gray.width));
    }
    return gray;
}

}  // namespace zorv::ingest
