#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "voices/system_voice.h"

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
    // Mono 16-bit samples at sampleRate(); stops early when `aborted` turns true.
    std::vector<std::int16_t> synthesize(const SynthesisRequest& request,
                                         const std::function<bool()>& aborted);

private:
    EspeakRuntime();
    void run();
    static int onSamples(short* samples, int count, void* events);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_quit = false;
    int m_sampleRate = 0;
    std::vector<std::int16_t>* m_collecting = nullptr;
    const std::function<bool()>* m_aborted = nullptr;
    std::thread m_thread;
};

}  // namespace zorv::audio
