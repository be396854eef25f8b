#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ingest/extracted_chapter.h"
#include "ingest/pdf_document.h"

namespace zorv::ingest {

// How a page is drawn for text recognition: the longer side at 1800 pixels,
// never enlarged more than twice.
struct RecognitionRaster {
    double scale = 0;
    int width = 0;
    int height = 0;
};

// The raster for a page of the given media box; none for a page whose width or
// height is 10 points or less.
std::optional<RecognitionRaster> recognitionRaster(PageSize mediaBox);

// The key under which running lines are counted: runs of digits as "#",
// trimmed, lower-cased ("Página 12" and "PÁGINA 345" both give "página #").
std::string runningLineKey(std::string_view line);

// The pages (each a list of lines) with running headers, running footers and
// bare page numbers removed; fewer than 3 pages come back unchanged.
std::vector<std::vector<std::string>> stripRunningHeadersAndFooters(
    std::vector<std::vector<std::string>> pages);

struct PdfReadOptions {
    // Pages read at most; later pages are ignored.
    int maxPages = 400;
    // Recognition workers at most (one engine each); 0 means one per core.
    unsigned maxRecognitionWorkers = 0;
};

// What a PDF gives the book builder, or why it gives nothing.
struct PdfReading {
    enum class Status { locked, noPages, noText, ok };
    Status status = Status::noText;
    std::vector<ExtractedChapter> chapters;  // one per page with text, "Página N"
    std::string title;                       // trimmed attribute, possibly empty
    std::string author;                      // trimmed attribute, possibly empty
};

// Reads an opened document: refuses a locked one before touching anything
// else, reads the text layer of the first pages, recognises the pages whose
// text layer is nearly empty (fewer than 24 characters), removes running lines
// and cuts every page into paragraphs.
PdfReading readPdfChapters(const PdfDocument& document, const PdfReadOptions& options = {});

// The recognised text of one page, or none when it cannot be rendered.
std::optional<std::string> ocrPageText(const PdfDocument& document, int pageIndex,
                                       class TesseractEngine& engine);

}  // namespace zorv::ingest
