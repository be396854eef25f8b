/*
 * Thins captured audio to about 16 kHz and collects it for a later transcription, together with
 * the live recognition session. The input thread reads the session and appends blocks while the
 * main thread clears, takes or replaces them, so each store method holds the one lock for its
 * whole body.
 */
#include "listening/captured_sample_store.h"

#include <cmath>
#include <utility>

namespace zorv::audio {

std::size_t captureStride(double inputSampleRate) {
    const double rounded = std::round(inputSampleRate / 16000.0);  // halves away from zero
    // 44,100 / 16,000 = 2.76 gives 3, so 14,700 Hz; 8,000 gives 0.5, which rounds to 1. The
    // negated test also sends 0 and NaN to 1.
    if (!(rounded >= 1.0)) return 1;
    return static_cast<std::size_t>(rounded);
}

std::vector<float> decimateChannelZero(const AudioInputBuffer& buffer, std::size_t stride) {
    std::vector<float> out;
    if (!buffer.channels || buffer.channelCount == 0 || !buffer.channels[0] || stride == 0)
        return out;
    out.reserve(buffer.frameLength / stride + 1);
    const float* channel = buffer.channels[0];
    for (std::size_t i = 0; i < buffer.frameLength; i += stride) out.push_back(channel[i]);
    return out;
}

void CapturedSampleStore::clear() {
    std::lock_guard lock(m_lock);
    m_samples.clear();
}

void CapturedSampleStore::append(const std::vector<float>& chunk) {
    std::lock_guard lock(m_lock);
    if (m_samples.size() < kSampleCap)
        m_samples.insert(m_samples.end(), chunk.begin(), chunk.end());
}

std::vector<float> CapturedSampleStore::takeAll() {
    std::lock_guard lock(m_lock);
    std::vector<float> taken;
    // The storage leaves with the samples, so the next capture allocates anew.
    taken.swap(m_samples);
    return taken;
}

std::size_t CapturedSampleStore::size() const {
    std::lock_guard lock(m_lock);
    return m_samples.size();
}

std::size_t CapturedSampleStore::capacity() const {
    std::lock_guard lock(m_lock);
    return m_samples.capacity();
}

void CapturedSampleStore::setRequest(std::shared_ptr<ISpeechRecognitionSession> request) {
    std::lock_guard lock(m_lock);
    m_request = std::move(request);
}

std::shared_ptr<ISpeechRecognitionSession> CapturedSampleStore::request() const {
    std::lock_guard lock(m_lock);
    return m_request;
}

std::shared_ptr<ISpeechRecognitionSession> CapturedSampleStore::takeRequest() {
    std::lock_guard lock(m_lock);
    // Read and reset under one lock, so two callers cannot both take the session.
    return std::exchange(m_request, nullptr);
}

}  // namespace zorv::audio
