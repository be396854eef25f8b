/*
 * Pushes rendered sound to a PulseAudio server, or to a silent clock when none answers. Each
 * successful connection gets a thread that renders a block, interleaves it and writes it, and the
 * blocking write sets the pace. Atomic flags carry the stop request to that thread and its running
 * state back. Since stop() joins the thread, it must not be called from inside the render
 * callback.
 */
#include "output/pulse_audio_output.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <memory>
#include <vector>

#include "output/clock_audio_output.h"

namespace zorv::audio {

namespace {

struct SimpleDeleter {
    void operator()(pa_simple* handle) const {
        if (handle) pa_simple_free(handle);
    }
};
using SimpleHandle = std::unique_ptr<pa_simple, SimpleDeleter>;

// 10 ms blocks with about 40 ms queued on the server keeps the first sound near its start.
constexpr double kBlockSeconds = 0.010;
constexpr double kTargetLatencySeconds = 0.040;

}  // namespace

PulseAudioOutput::PulseAudioOutput(std::string applicationName, double sampleRate)
    : m_applicationName(std::move(applicationName)), m_sampleRate(sampleRate) {}

PulseAudioOutput::~PulseAudioOutput() { stop(); }

bool PulseAudioOutput::start(RenderCallback render) {
    stop();
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = static_cast<std::uint32_t>(m_sampleRate);
    spec.channels = 2;
    // Two float channels at 44100 Hz make 352800 bytes per second, so the 40 ms target below comes
    // to 14112 bytes.
    const auto bytesPerSecond = static_cast<std::uint32_t>(m_sampleRate) * 2u * sizeof(float);
    pa_buffer_attr attributes{};
    // The largest unsigned value leaves the choice to the server, here and in the fields below.
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(bytesPerSecond * kTargetLatencySeconds);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    // Connecting before the thread exists lets a failure be returned to the caller with nothing
    // rendered yet.
    SimpleHandle handle(pa_simple_new(nullptr, m_applicationName.c_str(), PA_STREAM_PLAYBACK,
                                      nullptr, "playback", &spec, nullptr, &attributes, &error));
    if (!handle) return false;

    m_stopRequested = false;
    m_running = true;
    m_thread = std::thread([this, render = std::move(render), handle = std::move(handle)] {
        // At 44100 Hz this is 441 frames per block.
        const auto frames = static_cast<std::size_t>(m_sampleRate * kBlockSeconds);
        std::vector<float> left(frames), right(frames), interleaved(frames * 2);
        while (!m_stopRequested) {
            render(left.data(), right.data(), frames);
            for (std::size_t i = 0; i < frames; ++i) {
                interleaved[2 * i] = left[i];
                interleaved[2 * i + 1] = right[i];
            }
            int writeError = 0;
            if (pa_simple_write(handle.get(), interleaved.data(),
                                interleaved.size() * sizeof(float), &writeError) < 0) {
                break;  // the server went away; the next start() connects again
            }
        }
        // A failed write also ends here, so isRunning() turns false without a stop(). The thread
        // stays joinable until the next stop() or start() joins it.
        m_running = false;
    });
    return true;
}

void PulseAudioOutput::stop() {
    m_stopRequested = true;
    if (m_thread.joinable()) m_thread.join();
    m_running = false;
}

AutoAudioOutput::AutoAudioOutput(double sampleRate) : m_sampleRate(sampleRate) {}

AutoAudioOutput::~AutoAudioOutput() { stop(); }

bool AutoAudioOutput::start(RenderCallback render) {
    stop();
    auto pulse = std::make_unique<PulseAudioOutput>("Zorvane", m_sampleRate);
    // The callback is passed as a copy, because the clock below still needs it when no server
    // answers.
    if (pulse->start(render)) {
        m_current = std::move(pulse);
        m_audible = true;
        return true;
    }
    m_current = std::make_unique<ClockAudioOutput>(m_sampleRate);
    m_audible = false;
    return m_current->start(std::move(render));
}

void AutoAudioOutput::stop() {
    if (m_current) m_current->stop();
}

bool AutoAudioOutput::isRunning() const { return m_current && m_current->isRunning(); }

bool AutoAudioOutput::isAudible() const { return m_audible && isRunning(); }

}  // namespace zorv::audio
