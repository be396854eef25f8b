/*
 * Drives a render callback at real-time pace without a sound device, and shows each rendered block
 * to an optional observer. One thread renders, then sleeps until the next deadline. A stop
 * request, guarded by the mutex, cuts that sleep short, and stopping waits for the thread to end.
 */
#include "output/clock_audio_output.h"

#include <chrono>
#include <vector>

namespace zorv::audio {

namespace {
constexpr double kBlockSeconds = 0.010;
}

ClockAudioOutput::ClockAudioOutput(double sampleRate, BlockObserver observer)
    : m_sampleRate(sampleRate), m_observer(std::move(observer)) {}

ClockAudioOutput::~ClockAudioOutput() { stop(); }

bool ClockAudioOutput::start(RenderCallback render) {
    stop();
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = false;
    }
    m_running = true;
    m_thread = std::thread([this, render = std::move(render)] { run(render); });
    return true;
}

void ClockAudioOutput::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
    m_running = false;
}

void ClockAudioOutput::run(RenderCallback render) {
    using Clock = std::chrono::steady_clock;
    const auto frames = static_cast<std::size_t>(m_sampleRate * kBlockSeconds);
    // Derived from the truncated frame count, not from the nominal 10 ms: at 22050 Hz a block has
    // 220 frames and lasts about 9.98 ms, so the pace matches the rate.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / m_sampleRate));
    std::vector<float> left(frames), right(frames);
    auto deadline = Clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_stopRequested) {
        // Released while rendering, so stop() can set its flag during a slow block.
        lock.unlock();
        render(left.data(), right.data(), frames);
        if (m_observer) m_observer(left.data(), right.data(), frames);
        lock.lock();
        // Deadlines accumulate so that playback keeps real time on average.
        deadline += period;
        // After a late block the deadline has already passed, so the wait returns at once and the
        // following blocks catch up.
        m_wake.wait_until(lock, deadline, [this] { return m_stopRequested; });
    }
}

}  // namespace zorv::audio
