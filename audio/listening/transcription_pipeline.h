#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zorv::audio {

// Which transcription back end the machine offers, decided once at start-up.
enum class VoiceEarBackendStatus { neuralEngineCached, appleOnDeviceFallback };

// The files of the transcription model; the model is used only when all three exist.
namespace transcription_model_files {
inline constexpr const char* kEncoder = "cohere_encoder.pt";
inline constexpr const char* kDecoder = "cohere_decoder.pt";
inline constexpr const char* kVocabulary = "vocab.json";
// A plain existence check of the three files, never a load.
bool arePresent(const std::filesystem::path& folder);
}  // namespace transcription_model_files

// How a transcription is asked for: no language means the model decides; the clean
// mode drops the model's tags instead of keeping them verbatim.
struct TranscriptionOptions {
    std::string language;
    bool verbatim = false;
    std::size_t maxNewTokens = 224;
};

// A loaded model. transcribe() takes 16 kHz mono samples; it throws on failure.
class ITranscriptionModel {
public:
    virtual ~ITranscriptionModel() = default;
    virtual std::string transcribe(const std::vector<float>& samples,
                                   const TranscriptionOptions& options) = 0;
};

// The model runner: loads the encoder, decoder and vocabulary from one folder; throws
// on failure (missing or unreadable files, a runtime that is not built in).
class ITranscriptionBackend {
public:
    virtual ~ITranscriptionBackend() = default;
    virtual std::unique_ptr<ITranscriptionModel> loadModel(const std::filesystem::path& folder) = 0;
};

// The TorchScript runner when the program is built with libtorch, else a runner that
// never loads (so the live transcript serves).
std::shared_ptr<ITranscriptionBackend> makeDefaultTranscriptionBackend();

// Runs model loads and transcriptions one at a time on a worker thread of its own and
// keeps the first model that loads for its whole life; a failed load is retried by the
// next job. Loading inside the job means two jobs queued back to back load once.
class TranscriptionPipeline {
public:
    struct Outcome {
        enum class Kind { loadFailed, transcriptionFailed, transcribed };
        Kind kind = Kind::loadFailed;
        std::string text;
    };
    using Done = std::function<void(Outcome)>;

    TranscriptionPipeline(std::shared_ptr<ITranscriptionBackend> backend,
                          std::filesystem::path modelFolder);
    // Finishes the job that is running; jobs not yet started are dropped.
    ~TranscriptionPipeline();
    TranscriptionPipeline(const TranscriptionPipeline&) = delete;
    TranscriptionPipeline& operator=(const TranscriptionPipeline&) = delete;

    // `done` runs on the worker thread.
    void submit(std::vector<float> samples, TranscriptionOptions options, Done done);
    bool hasLoadedModel() const { return m_hasLoadedModel; }

private:
    struct Job {
        std::vector<float> samples;
        TranscriptionOptions options;
        Done done;
    };
    void run();

    std::shared_ptr<ITranscriptionBackend> m_backend;
    std::filesystem::path m_modelFolder;
    std::unique_ptr<ITranscriptionModel> m_loadedModel;  // worker thread only
    std::atomic<bool> m_hasLoadedModel{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_worker;
};

}  // namespace zorv::audio
