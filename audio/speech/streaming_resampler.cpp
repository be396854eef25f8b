/*
 * Resamples speech chunk by chunk, keeping only the input that later frames may need. Positions
 * count from the start of the whole signal, and m_inputOffset maps them into the kept part, so
 * chunk borders leave no trace in the output.
 */
#include "speech/streaming_resampler.h"

#include <algorithm>
#include <cmath>

namespace zorv::audio {

StreamingResampler::StreamingResampler(double inputRate, double outputRate)
    : m_ratio(inputRate > 0 ? outputRate / inputRate : 1.0) {}

double StreamingResampler::sampleAt(std::size_t index) const {
    // Past the end the last sample repeats. There must be at least one sample, which produce()
    // checks first.
    const std::size_t last = m_inputTotal - 1;
    return m_input[std::min(index, last) - m_inputOffset];
}

void StreamingResampler::produce(std::vector<float>& out, bool final) {
    if (m_inputTotal == 0) return;
    // With a ratio of 2, three input samples allow six frames: push() emits four, and finish()
    // adds the two that lean on the last sample.
    const auto total =
        static_cast<std::size_t>(std::floor(static_cast<double>(m_inputTotal) * m_ratio));
    while (m_nextOutput < total) {
        const double source = static_cast<double>(m_nextOutput) / m_ratio;
        const auto index = static_cast<std::size_t>(source);
        if (!final && index + 1 >= m_inputTotal) break;  // its right neighbour is still to come
        const double fraction = source - static_cast<double>(index);
        const double a = sampleAt(index);
        const double b = sampleAt(index + 1);
        out.push_back(static_cast<float>((a + (b - a) * fraction) / 32768.0));
        ++m_nextOutput;
    }
    // Drop input that no later frame can reach.
    const auto needed = static_cast<std::size_t>(static_cast<double>(m_nextOutput) / m_ratio);
    // One sample before the read position is kept as a margin.
    if (needed > m_inputOffset + 1) {
        const std::size_t drop = std::min(needed - m_inputOffset - 1, m_input.size());
        m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(drop));
        m_inputOffset += drop;
    }
}

std::vector<float> StreamingResampler::push(const std::int16_t* samples, std::size_t count) {
    m_input.insert(m_input.end(), samples, samples + count);
    m_inputTotal += count;
    std::vector<float> out;
    produce(out, false);
    return out;
}

std::vector<float> StreamingResampler::finish() {
    std::vector<float> out;
    produce(out, true);
    return out;
}

}  // namespace zorv::audio
