#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorv::audio {

// Linear-interpolation resampling of 16-bit mono speech into float frames, fed in chunks
// as they arrive; the output is the same as resampling the whole signal at once.
class StreamingResampler {
public:
    StreamingResampler(double inputRate, double outputRate);

    // Frames whose two neighbouring input samples have both arrived.
    std::vector<float> push(const std::int16_t* samples, std::size_t count);
    // The remaining frames, up to floor(input length × ratio) in all.
    std::vector<float> finish();

private:
    void produce(std::vector<float>& out, bool final);
    double sampleAt(std::size_t index) const;

    double m_ratio;
    std::vector<float> m_input;     // the samples not yet behind the read position
    std::size_t m_inputOffset = 0;  // index of m_input[0] in the whole signal
    std::size_t m_inputTotal = 0;
    std::size_t m_nextOutput = 0;
};

}  // namespace zorv::audio
