/*
 * Feeds the log-mel front end signals whose result can be worked out beforehand: pure tones,
 * silence and noise that grows louder. Two helpers supply a sine and the band whose centre lies
 * nearest a frequency, so the expected band comes from the front end's own layout. The spectrogram
 * tests read raw log energies, while the normalisation test goes through features(). No state
 * passes between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "listening/log_mel_front_end.h"

namespace zorv::audio {
namespace {

// Samples are spaced at 16 kHz, so a count of 16000 gives one second of sound.
std::vector<float> tone(double hertz, std::size_t count, double amplitude = 0.5) {
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * hertz * double(i) / 16000.0));
    }
    return samples;
}

// The strict comparison keeps the lower band when two centres are equally near.
std::size_t bandNearest(const LogMelFrontEnd& frontEnd, double hertz) {
    std::size_t best = 0;
    for (std::size_t band = 1; band < frontEnd.settings().melBands; ++band) {
        if (std::abs(frontEnd.bandCentreFrequency(band) - hertz) <
            std::abs(frontEnd.bandCentreFrequency(best) - hertz)) {
            best = band;
        }
    }
    return best;
}

TEST(VoiceLogMel, PureToneEnergyLandsInItsBand) {
    const LogMelFrontEnd frontEnd;
    ASSERT_EQ(frontEnd.fftLength(), 512u);
    for (const double hertz : {500.0, 1000.0, 2500.0, 4000.0, 6000.0, 7500.0}) {
        const LogMelFeatures features = frontEnd.logMelSpectrogram(tone(hertz, 16000));
        ASSERT_EQ(features.bands, 128u);
        // 101 frames for 16000 samples and 6 for 800 both fit one frame per 160 samples plus one:
        // 16000 / 160 + 1 = 101.
        ASSERT_EQ(features.frames, 101u);
        // The frames away from the padded edges.
        std::vector<double> energy(features.bands, 0.0);
        for (std::size_t band = 0; band < features.bands; ++band) {
            for (std::size_t frame = 5; frame < features.frames - 5; ++frame)
                energy[band] += features.at(band, frame);
        }
        const auto loudest =
            std::size_t(std::max_element(energy.begin(), energy.end()) - energy.begin());
        const std::size_t expected = bandNearest(frontEnd, hertz);
        // The indices are unsigned, so they become signed before subtracting; otherwise a peak one
        // band too low would wrap to a huge distance.
        EXPECT_LE(std::abs(long(loudest) - long(expected)), 1)
            << hertz << " Hz in band " << loudest;
        // Far bands hold next to nothing: e^-10 is about 45 dB of power below.
        const double frames = double(features.frames - 10);
        // For an expected band under 20 the subtraction wraps to a huge index, which the range
        // check below then drops.
        for (const std::size_t far : {expected + 20, expected - 20}) {
            if (far < features.bands) {
                EXPECT_LT(energy[far] / frames, energy[loudest] / frames - 10.0) << hertz;
            }
        }
    }
}

TEST(VoiceLogMel, SilenceStaysFiniteAtTheGuard) {
    const LogMelFrontEnd frontEnd;
    const LogMelFeatures features = frontEnd.logMelSpectrogram(std::vector<float>(800, 0.0f));
    EXPECT_EQ(features.frames, 6u);
    // The guard is 2^-24, so silence gives about -16.6 in every cell instead of minus infinity.
    for (const float value : features.values)
        EXPECT_FLOAT_EQ(value, std::log(5.9604644775390625e-8f));
}

TEST(VoiceLogMel, EachBandIsNormalisedOverTime) {
    const LogMelFrontEnd frontEnd;
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    std::vector<float> samples(8000);
    // Integer division raises the gain in steps, 1, 2, 3 and 4 over the four quarters, so
    // unnormalised bands would drift over time.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = noise(random) * float(1 + i / 2000);
    const LogMelFeatures features = frontEnd.features(samples);
    for (std::size_t band = 0; band < features.bands; band += 17) {
        double mean = 0.0, square = 0.0;
        for (std::size_t f = 0; f < features.frames; ++f) mean += features.at(band, f);
        mean /= double(features.frames);
        for (std::size_t f = 0; f < features.frames; ++f)
            square += std::pow(features.at(band, f) - mean, 2);
        EXPECT_NEAR(mean, 0.0, 1e-4) << band;
        // Dividing by frames - 1 matches the sample standard deviation, not the population one.
        EXPECT_NEAR(std::sqrt(square / double(features.frames - 1)), 1.0, 1e-3) << band;
    }
}

TEST(VoiceLogMel, MelScaleIsLinearBelowOneKilohertz) {
    EXPECT_DOUBLE_EQ(LogMelFrontEnd::hertzToMel(1000.0), 15.0);
    EXPECT_DOUBLE_EQ(LogMelFrontEnd::hertzToMel(500.0), 7.5);
    // 3000 and 8000 Hz take the round trip above the linear part of the scale.
    for (const double hertz : {0.0, 300.0, 1000.0, 3000.0, 8000.0}) {
        EXPECT_NEAR(LogMelFrontEnd::melToHertz(LogMelFrontEnd::hertzToMel(hertz)), hertz, 1e-6);
    }
}

}  // namespace
}  // namespace zorv::audio
