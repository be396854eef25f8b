#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ingest/extracted_chapter.h"
#include "ingest/ingest_progress.h"
#include "ingest/pdf_document.h"

namespace zorv::ingest {

class TesseractEngine;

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

// The raster reduced, when it holds more than `pixelBudget` pixels, to the
// largest of the same proportions that fits.
RecognitionRaster withinPixelBudget(RecognitionRaster raster, std::int64_t pixelBudget);

struct PdfReadOptions {
    // Pages read at most; later pages are ignored.
    int maxPages = 400;
    // Recognition workers at most (one engine each); 0 means one per core.
    unsigned maxRecognitionWorkers = 0;
    // Pixels a page may be drawn with for recognition (1800 x 1800, the most
    // the raster rule gives, leaves every page as that rule draws it).
    std::int64_t recognitionPixelBudget = std::int64_t{1800} * 1800;
    // Time a page may take to be drawn for recognition; past it the page is
    // skipped, counted, and keeps its text layer. A page of text or a scan
    // draws in a fraction of a second; dense vector art can take minutes.
    std::chrono::milliseconds renderBudget{2000};
    // Told of every page read (see IngestProgress); may be empty.
    IngestProgressHandler progress;
};

// What a PDF gives the book builder, or why it gives nothing.
struct PdfReading {
    enum class Status { locked, noPages, noText, ok };
    Status status = Status::noText;
    std::vector<ExtractedChapter> chapters;  // one per page with text, "Página N"
    std::string title;                       // trimmed attribute, possibly empty
    std::string author;                      // trimmed attribute, possibly empty
    int skippedPages = 0;  // pages whose drawing for recognition failed or ran out of time
};

// Reads an opened document: refuses a locked one before touching anything
// else, reads the text layer of the first pages, recognises the pages whose
// text layer is nearly empty (fewer than 24 characters), removes running lines
// and cuts every page into paragraphs.
PdfReading readPdfChapters(const PdfDocument& document, const PdfReadOptions& options = {});

// The recognised text of one page, or none when it cannot be rendered.
std::optional<std::string> ocrPageText(const PdfDocument& document, int pageIndex,
                                       TesseractEngine& engine);

// One page's recognition within the options' pixel and time budgets: the text,
// or none with `skipped` when the page could not be drawn (or not in time).
struct PageRecognition {
    std::optional<std::string> text;
    bool skipped = false;
};
PageRecognition recognizePage(const PdfDocument& document, int pageIndex, TesseractEngine& engine,
                              const PdfReadOptions& options);

}  // namespace zorv::ingest
