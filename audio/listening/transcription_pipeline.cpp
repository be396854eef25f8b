/*
 * Feeds queued transcription jobs to a single worker thread, which loads the model on demand and
 * reports each result through the job's callback. The mutex guards the queue and the stop flag,
 * and the condition variable wakes the worker for either. The model itself needs no lock because
 * the worker alone touches it.
 */
#include "listening/transcription_pipeline.h"

#include <system_error>

namespace zorv::audio {

namespace transcription_model_files {
bool arePresent(const std::filesystem::path& folder) {
    std::error_code error;
    for (const char* name : {kEncoder, kDecoder, kVocabulary}) {
        // With the error_code overload, an unreadable folder counts as a missing file instead of
        // throwing.
        if (!std::filesystem::is_regular_file(folder / name, error)) return false;
    }
    return true;
}
}  // namespace transcription_model_files

TranscriptionPipeline::TranscriptionPipeline(std::shared_ptr<ITranscriptionBackend> backend,
                                             std::filesystem::path modelFolder)
    : m_backend(std::move(backend)), m_modelFolder(std::move(modelFolder)) {
    // Started in the body, once every member the worker uses has been constructed.
    m_worker = std::thread([this] { run(); });
}

TranscriptionPipeline::~TranscriptionPipeline() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // The callbacks of dropped jobs are never called, so a submitter must not wait for one
        // across destruction.
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_worker.join();
}

void TranscriptionPipeline::submit(std::vector<float> samples, TranscriptionOptions options,
                                   Done done) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{std::move(samples), std::move(options), std::move(done)});
    }
    m_wake.notify_one();
}

void TranscriptionPipeline::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Checked before the queue, so shutdown wins over waiting jobs.
            if (m_stopping) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        Outcome outcome;
        if (!m_loadedModel) {
            try {
                // A null backend leaves the model empty and ends as loadFailed, just like a load
                // that throws.
                if (m_backend) m_loadedModel = m_backend->loadModel(m_modelFolder);
            } catch (const std::exception&) {
                m_loadedModel.reset();
            }
            // Set before the callback runs, so a callback that asks already sees the new state.
            m_hasLoadedModel = m_loadedModel != nullptr;
        }
        if (!m_loadedModel) {
            outcome.kind = Outcome::Kind::loadFailed;
        } else {
            try {
                outcome.text = m_loadedModel->transcribe(job.samples, job.options);
                outcome.kind = Outcome::Kind::transcribed;
            } catch (const std::exception&) {
                outcome.kind = Outcome::Kind::transcriptionFailed;
            }
        }
        // Called without the mutex, so a callback may submit another job.
        if (job.done) job.done(std::move(outcome));
    }
}

}  // namespace zorv::audio
