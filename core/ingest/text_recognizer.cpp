#include "ingest/text_recognizer.h"

#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "text/trimming.h"

namespace zorv::ingest {

TesseractEngine::TesseractEngine(std::unique_ptr<tesseract::TessBaseAPI> api)
    : m_api(std::move(api)) {}

TesseractEngine::~TesseractEngine() {
    if (m_api) m_api->End();
}

std::unique_ptr<TesseractEngine> TesseractEngine::create() {
    // tesseract opens OpenMP regions inside its networks; with one engine per
    // core they would only fight over the same cores. This setting belongs to
    // the calling thread, the one that will use the engine.
    omp_set_max_active_levels(0);
    // Some of tesseract's variables ("debug_file" among them) are global to
    // the process: engines set up on several threads at once would write them
    // at once and corrupt the heap.
    static std::mutex setup;
    std::lock_guard lock(setup);
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    // Its warnings would land on our stderr; the import reports on its own.
    api->SetVariable("debug_file", "/dev/null");
    if (api->Init(nullptr, "spa+eng", tesseract::OEM_LSTM_ONLY) != 0) return nullptr;
    api->SetPageSegMode(tesseract::PSM_AUTO);
    return std::unique_ptr<TesseractEngine>(new TesseractEngine(std::move(api)));
}

std::string TesseractEngine::recognize(const GrayImage& image, int pixelsPerInch) {
    if (image.width <= 0 || image.height <= 0 || image.pixels.empty()) return {};
    m_api->SetImage(image.pixels.data(), image.width, image.height, 1, image.bytesPerRow);
    m_api->SetSourceResolution(std::max(pixelsPerInch, 70));
    std::string result;
    if (m_api->Recognize(nullptr) == 0) {
        std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
        if (it) {
            do {
                std::unique_ptr<char[]> line(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                if (!line) continue;
                std::string text = text::trimWhitespaceAndNewlines(line.get());
                if (text.empty()) continue;
                if (!result.empty()) result += '\n';
                result += text;
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
    }
    m_api->Clear();
    return result;
}

std::vector<std::optional<std::string>> recognizeInParallel(
    std::size_t count, unsigned maxWorkers, const std::function<RecognitionWork()>& makeWork) {
    std::vector<std::optional<std::string>> results(count);
    if (count == 0) return results;
    const std::size_t workers = std::clamp<std::size_t>(maxWorkers, 1, count);
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        std::unique_ptr<TesseractEngine> engine = TesseractEngine::create();
        RecognitionWork work;
        try {
            work = makeWork();
        } catch (const std::exception&) {
            return;
        }
        for (std::size_t index = next++; index < count; index = next++) {
            if (!engine || !work) continue;
            // A page that fails to render or recognise keeps its text layer.
            try {
                results[index] = work(index, *engine);
            } catch (const std::exception&) {
                results[index].reset();
            }
        }
    };
    // Workers only, so that the engines' settings never touch the caller's thread.
    {
        std::vector<std::jthread> threads;
        threads.reserve(workers);
        for (std::size_t i = 0; i < workers; ++i) threads.emplace_back(run);
    }
    return results;
}

}  // namespace zorv::ingest
