#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ingest/pdf_document.h"

namespace tesseract {
class TessBaseAPI;
}

namespace zorv::ingest {

// One tesseract engine for Spanish and English ("spa+eng"). An engine is used
// by one thread at a time and runs single-threaded itself, so that the import
// can run one engine per core without the engines competing for them.
class TesseractEngine {
public:
    // None when the engine or its language data cannot be loaded.
    static std::unique_ptr<TesseractEngine> create();
    ~TesseractEngine();

    TesseractEngine(const TesseractEngine&) = delete;
    TesseractEngine& operator=(const TesseractEngine&) = delete;

    // The recognised lines of the image in reading order, joined by line feeds
    // (empty when nothing was recognised). `pixelsPerInch` helps the engine
    // judge the size of the glyphs.
    std::string recognize(const GrayImage& image, int pixelsPerInch);

private:
    explicit TesseractEngine(std::unique_ptr<tesseract::TessBaseAPI> api);
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
};

// What one worker does with one index, given the worker's own engine.
using RecognitionWork =
    std::function<std::optional<std::string>(std::size_t index, TesseractEngine& engine)>;

// Runs the work of every index of `count` on up to `maxWorkers` threads (at
// least one), and returns the results in index order. Each thread makes its
// engine and its work with `makeWork` (where it can set up its own copies of
// what it reads). A worker whose engine cannot be created yields none for the
// indices it takes; so does work that throws.
std::vector<std::optional<std::string>> recognizeInParallel(
    std::size_t count, unsigned maxWorkers, const std::function<RecognitionWork()>& makeWork);

}  // namespace zorv::ingest
