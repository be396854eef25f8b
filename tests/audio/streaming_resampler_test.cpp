/*
 * Checks that a resampler fed in pieces gives the same samples as one fed all at once, and that
 * its interpolation is linear. One helper pushes the input chunk by chunk, then adds whatever
 * finish still returns.
 */
#include "speech/streaming_resampler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::audio {
namespace {

std::vector<float> resampleInChunks(const std::vector<std::int16_t>& input, std::size_t chunk,
                                    double from, double to) {
    StreamingResampler resampler(from, to);
    std::vector<float> out;
    for (std::size_t i = 0; i < input.size(); i += chunk) {
        const auto part = resampler.push(input.data() + i, std::min(chunk, input.size() - i));
        out.insert(out.end(), part.begin(), part.end());
    }
    const auto tail = resampler.finish();
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

TEST(StreamingResamplerTest, ChunkedOutputEqualsWholeOutput) {
    std::vector<std::int16_t> input(1000);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<std::int16_t>((i * 7919) % 20000 - 10000);
    for (const auto& [from, to] :
         {std::pair{22050.0, 44100.0}, std::pair{16000.0, 44100.0}, std::pair{48000.0, 44100.0}}) {
        const auto whole = resampleInChunks(input, input.size(), from, to);
        // The output length is rounded down: 1000 samples at 16000 Hz give 2756, not 2756.25, at
        // 44100 Hz.
        EXPECT_EQ(whole.size(), static_cast<std::size_t>(std::floor(1000 * to / from)));
        for (std::size_t chunk : {1u, 7u, 441u})
            EXPECT_EQ(resampleInChunks(input, chunk, from, to), whole);
    }
}

TEST(StreamingResamplerTest, DoublingInterpolatesBetweenSamples) {
    const std::vector<std::int16_t> input{0, 16384, -16384};
    // The samples scale to 0, 0.5 and -0.5, the midpoints 0.25 and 0 fall between them, and the
    // last value is held for the sixth.
    EXPECT_EQ(resampleInChunks(input, 1, 22050, 44100),
              (std::vector<float>{0.0f, 0.25f, 0.5f, 0.0f, -0.5f, -0.5f}));
}

}  // namespace
}  // namespace zorv::audio
