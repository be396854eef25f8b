/*
 * Runs espeak-ng on one worker thread fed by a locked queue. The constructor queues initialisation
 * as the first task, so every later task finds the sample rate settled. Synthesis occupies the
 * worker until the text is done or abandoned, while onSamples() forwards each chunk to the sink of
 * the current request. Waiting for a posted task from inside another task would block forever,
 * since the same thread has to run both.
 */
#include "speech/espeak_runtime.h"

#include <espeak-ng/speak_lib.h>

#include <cstring>

namespace zorv::audio {

EspeakRuntime& EspeakRuntime::instance() {
    static EspeakRuntime runtime;
    return runtime;
}

EspeakRuntime::EspeakRuntime() {
    m_thread = std::thread([this] { run(); });
    post([this] {
        // DONT_EXIT: a missing data folder must give an error, not end the process.
        const int rate =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 50, nullptr, espeakINITIALIZE_DONT_EXIT);
        // A failed initialisation returns a negative rate; storing 0 makes isAvailable() false,
        // and listing and synthesis then do nothing.
        m_sampleRate = rate > 0 ? rate : 0;
        if (m_sampleRate > 0) {
            espeak_SetSynthCallback([](short* samples, int count, espeak_EVENT* events) {
                return onSamples(samples, count, events);
            });
        }
    });
}

EspeakRuntime::~EspeakRuntime() {
    // Posted before m_quit is set, so the worker is still there to run it, after all tasks queued
    // earlier.
    post([this] {
        if (m_sampleRate > 0) espeak_Terminate();
    });
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void EspeakRuntime::post(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void EspeakRuntime::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || !m_tasks.empty(); });
        if (m_tasks.empty()) return;  // quit with nothing left to do
        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        // The lock is released while the task runs, so other threads, and the task itself, can
        // post more work.
        lock.unlock();
        task();
        lock.lock();
    }
}

int EspeakRuntime::onSamples(short* samples, int count, void*) {
    // Runs inside espeak_Synth on the worker, so m_sink and m_aborted need no lock. The closing
    // call with null samples is not forwarded, but the abort test still runs.
    EspeakRuntime& self = instance();
    if (self.m_sink && samples && count > 0)
        (*self.m_sink)(samples, static_cast<std::size_t>(count));
    // A non-zero return tells espeak-ng to abandon the text.
    return (self.m_aborted && (*self.m_aborted)()) ? 1 : 0;
}

std::vector<SystemVoice> EspeakRuntime::listVoices() {
    // espeak-ng reads its voice folder on every listing; the installed voices do not
    // change while the program runs.
    if (m_voices) return *m_voices;
    std::vector<SystemVoice> voices;
    // Returns before the cache is filled, so an empty list from an unavailable engine is not
    // remembered.
    if (!isAvailable()) return voices;
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    for (int i = 0; list && list[i]; ++i) {
        const espeak_VOICE* voice = list[i];
        // languages: priority byte, then a zero-terminated code; the first is the main one.
        const char* language =
            (voice->languages && voice->languages[0]) ? voice->languages + 1 : "";
        voices.push_back(SystemVoice{voice->identifier ? voice->identifier : "",
                                     voice->name ? voice->name : "", language,
                                     VoiceQuality::defaultQuality});
    }
    m_voices = voices;
    return voices;
}

void EspeakRuntime::synthesize(const SynthesisRequest& request,
                               const std::function<bool()>& aborted, const SampleSink& sink) {
    if (!isAvailable() || request.text.empty()) return;
    if (!request.voiceName.empty()) {
        espeak_SetVoiceByName(request.voiceName.c_str());
    } else {
        espeak_SetVoiceByName("en");
    }
    espeak_SetParameter(espeakRATE, request.wordsPerMinute, 0);
    espeak_SetParameter(espeakPITCH, request.pitch, 0);
    // These point at the caller's own objects, which outlive the blocking synthesis; they are
    // cleared afterwards so that no stale pointer remains.
    m_sink = &sink;
    m_aborted = &aborted;
    // The size counts the terminating zero as well.
    espeak_Synth(request.text.c_str(), request.text.size() + 1, 0, POS_CHARACTER, 0,
                 espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    m_sink = nullptr;
    m_aborted = nullptr;
}

}  // namespace zorv::audio
