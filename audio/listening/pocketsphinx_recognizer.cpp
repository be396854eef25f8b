#include "listening/pocketsphinx_recognizer.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zorv::audio {

namespace {

constexpr double kDecoderRate = 16000.0;

struct ConfigDeleter {
    void operator()(cmd_ln_t* config) const {
        if (config) cmd_ln_free_r(config);
    }
};
struct DecoderDeleter {
    void operator()(ps_decoder_t* decoder) const {
        if (decoder) ps_free(decoder);
    }
};
using ConfigHandle = std::unique_ptr<cmd_ln_t, ConfigDeleter>;
using DecoderHandle = std::unique_ptr<ps_decoder_t, DecoderDeleter>;

// Brings channel 0 to 16 kHz 16-bit samples: whole-number ratios average each group
// (a cheap low-pass before dropping), others interpolate linearly.
class DecoderResampler {
public:
    explicit DecoderResampler(double inputRate) : m_step(inputRate / kDecoderRate) {}

    void push(const std::vector<float>& input, std::vector<std::int16_t>& out) {
        m_pending.insert(m_pending.end(), input.begin(), input.end());
        const double rounded = std::round(m_step);
        if (std::abs(m_step - rounded) < 1e-9 && rounded >= 1.0) {
            const auto group = static_cast<std::size_t>(rounded);
            std::size_t used = 0;
            for (; used + group <= m_pending.size(); used += group) {
                float sum = 0.0f;
                for (std::size_t i = 0; i < group; ++i) sum += m_pending[used + i];
                out.push_back(toInt16(sum / static_cast<float>(group)));
            }
            m_pending.erase(m_pending.begin(),
                            m_pending.begin() + static_cast<std::ptrdiff_t>(used));
            return;
        }
        while (m_position + 1.0 < static_cast<double>(m_pending.size())) {
            const auto index = static_cast<std::size_t>(m_position);
            const double fraction = m_position - static_cast<double>(index);
            const double value =
                m_pending[index] * (1.0 - fraction) + m_pending[index + 1] * fraction;
            out.push_back(toInt16(static_cast<float>(value)));
            m_position += m_step;
        }
        const auto consumed = static_cast<std::size_t>(m_position);
        m_pending.erase(m_pending.begin(),
                        m_pending.begin() + static_cast<std::ptrdiff_t>(consumed));
        m_position -= static_cast<double>(consumed);
    }

private:
    static std::int16_t toInt16(float value) {
        return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    }

    double m_step;
    double m_position = 0.0;
    std::vector<float> m_pending;
};

// What a session shares with its decoding thread. The thread owns a reference, so a
// cancelled session returns at once while its thread finishes the block in hand (or the
// model load) and ends without reporting.
struct SessionState {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::vector<float>> queue;
    bool ended = false;
    bool cancelled = false;
    bool finished = false;             // the decoding thread is about to return
    RecognitionResultHandler handler;  // called under `mutex`, never after cancellation
};

void cancelSession(SessionState& state) {
    {
        std::lock_guard lock(state.mutex);
        state.ended = true;
        state.cancelled = true;
        state.queue.clear();
        state.handler = nullptr;
    }
    state.wake.notify_one();
}

DecoderHandle createDecoder(const std::filesystem::path& modelFolder) {
    const std::string hmm = (modelFolder / "en-us").string();
    const std::string lm = (modelFolder / "en-us.lm.bin").string();
    const std::string dict = (modelFolder / "cmudict-en-us.dict").string();
    // The decoder keeps its own reference to the configuration.
    ConfigHandle config(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm",
                                    lm.c_str(), "-dict", dict.c_str(), nullptr));
    return DecoderHandle(config ? ps_init(config.get()) : nullptr);
}

}  // namespace

// Loading the language model takes about a second, so the decoder of a finished session
// waits here for the next one. Sessions that overlap (a restart while the last one still
// decodes) load one more.
struct PocketsphinxRecognizer::DecoderCache {
    std::mutex mutex;
    std::vector<DecoderHandle> idle;

    DecoderHandle take(const std::filesystem::path& modelFolder) {
        {
            std::lock_guard lock(mutex);
            if (!idle.empty()) {
                DecoderHandle decoder = std::move(idle.back());
                idle.pop_back();
                return decoder;
            }
        }
        return createDecoder(modelFolder);
    }
    void give(DecoderHandle decoder) {
        std::lock_guard lock(mutex);
        if (idle.empty()) idle.push_back(std::move(decoder));
    }
};

namespace {

void decode(const std::shared_ptr<SessionState>& state,
            const std::shared_ptr<PocketsphinxRecognizer::DecoderCache>& cache,
            const std::filesystem::path& modelFolder, double inputRate) {
    DecoderHandle decoder = cache->take(modelFolder);
    if (!decoder || ps_start_utt(decoder.get()) < 0) return;
    // Every way out ends the utterance, so the decoder can serve the next session.
    struct Release {
        DecoderHandle& decoder;
        const std::shared_ptr<PocketsphinxRecognizer::DecoderCache>& cache;
        bool uttEnded = false;
        ~Release() {
            if (!uttEnded) ps_end_utt(decoder.get());
            cache->give(std::move(decoder));
        }
    } release{decoder, cache};

    DecoderResampler resampler(inputRate);
    std::vector<std::int16_t> samples;
    std::string lastReported;
    for (;;) {
        std::deque<std::vector<float>> blocks;
        bool ended = false;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->ended || !state->queue.empty(); });
            if (state->cancelled) return;
            blocks.swap(state->queue);
            ended = state->ended;
        }
        samples.clear();
        for (const auto& block : blocks) resampler.push(block, samples);
        if (!samples.empty())
            ps_process_raw(decoder.get(), samples.data(), samples.size(), FALSE, FALSE);
        if (ended) {
            ps_end_utt(decoder.get());
            release.uttEnded = true;
        }
        std::int32_t score = 0;
        const char* hypothesis = ps_get_hyp(decoder.get(), &score);
        const std::string text = hypothesis ? hypothesis : "";
        if (!text.empty() && text != lastReported) {
            lastReported = text;
            std::lock_guard lock(state->mutex);
            if (state->cancelled) return;
            state->handler(text);
        }
        if (ended) return;
    }
}

class PocketsphinxSession : public ISpeechRecognitionSession {
public:
    explicit PocketsphinxSession(std::shared_ptr<SessionState> state) : m_state(std::move(state)) {}
    ~PocketsphinxSession() override { cancel(); }

    void appendAudio(const AudioInputBuffer& buffer) override {
        if (!buffer.channels || buffer.channelCount == 0 || !buffer.channels[0]) return;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->ended) return;
            m_state->queue.emplace_back(buffer.channels[0],
                                        buffer.channels[0] + buffer.frameLength);
        }
        m_state->wake.notify_one();
    }

    void endAudio() override {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->ended = true;
        }
        m_state->wake.notify_one();
    }

    void cancel() override { cancelSession(*m_state); }

private:
    std::shared_ptr<SessionState> m_state;
};

}  // namespace

// The decoding threads of the sessions, joined by the recogniser: cancelling a session
// returns at once, but its thread may still be loading the model, and no thread may run
// on after its owner (at exit it would still be inside pocketsphinx).
struct PocketsphinxRecognizer::DecodingThreads {
    struct Thread {
        std::thread thread;
        std::shared_ptr<SessionState> state;
    };
    std::mutex mutex;
    std::vector<Thread> threads;

    void start(std::shared_ptr<SessionState> state, std::shared_ptr<DecoderCache> cache,
               std::filesystem::path modelFolder, double inputRate) {
        std::lock_guard lock(mutex);
        joinFinished();
        std::thread thread(
            [state, cache = std::move(cache), modelFolder = std::move(modelFolder), inputRate] {
                decode(state, cache, modelFolder, inputRate);
                std::lock_guard stateLock(state->mutex);
                state->finished = true;
            });
        threads.push_back(Thread{std::move(thread), std::move(state)});
    }
    // Called under `mutex`: a finished thread only has its captures left to release.
    void joinFinished() {
        std::erase_if(threads, [](Thread& entry) {
            bool finished = false;
            {
                std::lock_guard stateLock(entry.state->mutex);
                finished = entry.state->finished;
            }
            if (finished) entry.thread.join();
            return finished;
        });
    }
    ~DecodingThreads() {
        std::lock_guard lock(mutex);
        for (Thread& entry : threads) cancelSession(*entry.state);
        for (Thread& entry : threads) entry.thread.join();
    }
};

std::filesystem::path PocketsphinxRecognizer::defaultModelFolder() {
    return "/usr/share/pocketsphinx/model/en-us";
}

PocketsphinxRecognizer::PocketsphinxRecognizer(std::filesystem::path modelFolder)
    : m_modelFolder(std::move(modelFolder)),
      m_decoderCache(std::make_shared<DecoderCache>()),
      m_decodingThreads(std::make_unique<DecodingThreads>()) {}

PocketsphinxRecognizer::~PocketsphinxRecognizer() = default;

std::size_t PocketsphinxRecognizer::idleDecoderCount() const {
    std::lock_guard lock(m_decoderCache->mutex);
    return m_decoderCache->idle.size();
}

bool PocketsphinxRecognizer::hasEnglishModel() const {
    std::error_code error;
    return std::filesystem::is_directory(m_modelFolder / "en-us", error) &&
           std::filesystem::is_regular_file(m_modelFolder / "en-us.lm.bin", error) &&
           std::filesystem::is_regular_file(m_modelFolder / "cmudict-en-us.dict", error);
}

std::unique_ptr<ISpeechRecognitionSession> PocketsphinxRecognizer::startSession(
    std::string_view localeIdentifier, double inputSampleRate, RecognitionResultHandler handler) {
    if (localeIdentifier != "en-US" || !(inputSampleRate > 0.0) || !hasEnglishModel())
        return nullptr;
    // The library's log is one process-wide file that each decoder would reopen; decoders
    // may overlap (a restart while the last one still loads), so it is switched off once.
    static std::once_flag logOff;
    std::call_once(logOff, [] { err_set_logfp(nullptr); });
    auto state = std::make_shared<SessionState>();
    state->handler = std::move(handler);
    m_decodingThreads->start(state, m_decoderCache, m_modelFolder, inputSampleRate);
    return std::make_unique<PocketsphinxSession>(std::move(state));
}

}  // namespace zorv::audio
