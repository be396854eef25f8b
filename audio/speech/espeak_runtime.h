#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "speech/system_voice.h"

namespace zorv::audio {

// espeak-ng keeps global state and is not thread-safe: every call into it runs on this
// one worker thread, in the order posted. Initialised on first use, once per process.
class EspeakRuntime {
public:
    static EspeakRuntime& instance();
    ~EspeakRuntime();

    void post(std::function<void()> task);
    // Runs `task` on the worker and waits for its result.
    template <class F>
    auto call(F task) -> decltype(task()) {
        std::packaged_task<decltype(task())()> packaged(std::move(task));
        auto future = packaged.get_future();
        post([&packaged] { packaged(); });
        return future.get();
    }

    // The following run only on the worker (inside posted tasks).
    bool isAvailable() const { return m_sampleRate > 0; }
    int sampleRate() const { return m_sampleRate; }
    std::vector<SystemVoice> listVoices();
    struct SynthesisRequest {
        std::string text;
        std::string voiceName;  // empty: the default voice
        int wordsPerMinute = 175;
        int pitch = 50;  // 0...100
    };
    using SampleSink = std::function<void(const std::int16_t* samples, std::size_t count)>;
    // Hands mono 16-bit samples at sampleRate() to `sink` as espeak-ng makes them, so that
    // playback can begin before the whole text is rendered; stops early once `aborted`.
    void synthesize(const SynthesisRequest& request, const std::function<bool()>& aborted,
                    const SampleSink& sink);

private:
    EspeakRuntime();
    void run();
    static int onSamples(short* samples, int count, void* events);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_quit = false;
    int m_sampleRate = 0;
    const SampleSink* m_sink = nullptr;
    std::optional<std::vector<SystemVoice>> m_voices;
    const std::function<bool()>* m_aborted = nullptr;
    std::thread m_thread;
};

}  // namespace zorv::audio
