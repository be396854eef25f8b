/*
 * Checks the properties of the synthesised sounds: frame counts, the clip at 0.85, the relation
 * between channels, fades, and repeatability for a given seed. Parameterised tests synthesise each
 * cue and bed several times, once with the default seed and then with other seeds, to tell noisy
 * sounds from purely tonal ones. Further tests rebuild single beds from their formulas, which
 * works only if noise is drawn in the same order as in the synthesis. The generator and the seed
 * rule are pinned separately, as the noisy sounds rest on them.
 */
#include "synthesis/sound_synthesis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::audio {
namespace {

const AudioFormat kFormat{44100.0, 2};

// Compares both channels exactly, without tolerance. The lengths are checked first because
// std::equal is given no end for the second range and would read past a shorter buffer.
bool sameSamples(const AudioBuffer& a, const AudioBuffer& b) {
    if (a.frameLength() != b.frameLength()) return false;
    for (int c = 0; c < 2; ++c) {
        if (!std::equal(a.channelData(c), a.channelData(c) + a.frameLength(), b.channelData(c)))
            return false;
    }
    return true;
}

float maxMagnitude(const AudioBuffer& buffer) {
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c) {
        for (std::size_t i = 0; i < buffer.frameLength(); ++i)
            peak = std::max(peak, std::fabs(buffer.channelData(c)[i]));
    }
    return peak;
}

TEST(NoiseGeneratorTest, DrawsTopThirtyOneBitsOfTheAdvancedState) {
    NoiseGenerator noise(0x3D91B6F2);
    // Three draws in a row pin the way the state advances as well as how it is turned into a
    // float; a wrong step would show by the second value.
    EXPECT_FLOAT_EQ(noise.next(), 0.9296647906303406f);
    EXPECT_FLOAT_EQ(noise.next(), 0.7853471636772156f);
    EXPECT_FLOAT_EQ(noise.next(), 0.23508813977241516f);
}

TEST(SoundSeedTest, KeepsTheKeyAboveTheSixteenHashBitsAndIsStableWithinARun) {
    for (auto key : {kAmbientSeedKey, kCueSeedKey}) {
        const auto seed = soundSeed("night_rain", key);
        // Sixteen hash bits cannot reach the key's higher bits, so those must come through
        // unchanged; only the low 16 may differ from the key.
        EXPECT_EQ(seed & ~0xFFFFULL, key & ~0xFFFFULL);
        EXPECT_EQ(seed, soundSeed("night_rain", key));
    }
    EXPECT_EQ(processSeededHash("page_turn"), processSeededHash("page_turn"));
    EXPECT_NE(processSeededHash("page_turn"), processSeededHash("lab_pulse"));
}

// `drawsNoise` states whether the seed matters to the sound, and the test checks it in both
// directions.
struct CueCase {
    FoleyCue cue;
    std::size_t frames;
    bool drawsNoise;
};
void PrintTo(const CueCase& c, std::ostream* out) { *out << rawValue(c.cue); }

class FoleyCueSynthesisTest : public ::testing::TestWithParam<CueCase> {};

TEST_P(FoleyCueSynthesisTest, HasItsFrameCountClipsAndScalesTheRightChannel) {
    const auto [cue, frames, drawsNoise] = GetParam();
    auto buffer = synthesizeFoleyBuffer(cue, kFormat);
    ASSERT_TRUE(buffer);
    ASSERT_EQ(buffer->frameLength(), frames);
    EXPECT_LE(maxMagnitude(*buffer), 0.85f);
    EXPECT_GT(maxMagnitude(*buffer), 0.01f);
    for (std::size_t i = 0; i < frames; ++i) {
        const float left = buffer->channelData(0)[i];
        // A clipped left sample no longer tells its original value. For example, 0.87 is stored as
        // 0.85 while the right channel holds 0.96 * 0.87 = 0.8352, not 0.816, so such frames are
        // left out.
        if (std::fabs(left) < 0.85f) {
            ASSERT_FLOAT_EQ(buffer->channelData(1)[i], std::clamp(0.96f * left, -0.85f, 0.85f))
                << i;
        }
    }
    // Same run, same sound; another seed changes exactly the sounds that draw noise.
    EXPECT_TRUE(sameSamples(*buffer, *synthesizeFoleyBuffer(cue, kFormat)));
    // Both buffers get explicit seeds, so the result does not depend on the hash of the cue's
    // name.
    const bool sameWithOtherSeeds = sameSamples(*synthesizeFoleyBuffer(cue, kFormat, 1),
                                                *synthesizeFoleyBuffer(cue, kFormat, 2));
    EXPECT_EQ(sameWithOtherSeeds, !drawsNoise);
}

// Counts are durations at 44100 Hz, such as 24255 for 0.55 s. 15434 and 30869 are one frame below
// the exact products for 0.35 s and 0.70 s, so a change in rounding would fail here.
INSTANTIATE_TEST_SUITE_P(AllCues, FoleyCueSynthesisTest,
                         ::testing::Values(CueCase{FoleyCue::mechanicalClock, 24255, false},
                                           CueCase{FoleyCue::wetFootsteps, 28665, true},
                                           CueCase{FoleyCue::steamWhistle, 46305, true},
                                           CueCase{FoleyCue::distantThunder, 59535, true},
                                           CueCase{FoleyCue::pageTurn, 15434, true},
                                           CueCase{FoleyCue::labPulse, 30869, false}),
                         [](const auto& info) { return std::string(rawValue(info.param.cue)); });

struct AmbientCase {
    AmbientSoundscape soundscape;
    bool drawsNoise;
};
void PrintTo(const AmbientCase& c, std::ostream* out) { *out << rawValue(c.soundscape); }

class AmbientSynthesisTest : public ::testing::TestWithParam<AmbientCase> {};

TEST_P(AmbientSynthesisTest, IsAThreeSecondClippedLoopFadedAtBothEnds) {
    const auto [soundscape, drawsNoise] = GetParam();
    auto buffer = synthesizeAmbientBuffer(soundscape, kFormat);
    ASSERT_TRUE(buffer);
    // Three seconds at 44100 Hz.
    ASSERT_EQ(buffer->frameLength(), 132300u);
    EXPECT_LE(maxMagnitude(*buffer), 0.85f);
    // The fade-in gain is i / 6615, so frame 0 is exactly zero whatever the bed contains.
    EXPECT_EQ(buffer->channelData(0)[0], 0.0f);
    EXPECT_EQ(buffer->channelData(1)[0], 0.0f);
    EXPECT_TRUE(sameSamples(*buffer, *synthesizeAmbientBuffer(soundscape, kFormat)));
    const bool sameWithOtherSeeds = sameSamples(*synthesizeAmbientBuffer(soundscape, kFormat, 7),
                                                *synthesizeAmbientBuffer(soundscape, kFormat, 8));
    EXPECT_EQ(sameWithOtherSeeds, !drawsNoise);
}

INSTANTIATE_TEST_SUITE_P(
    AllBeds, AmbientSynthesisTest,
    ::testing::Values(AmbientCase{AmbientSoundscape::nightRain, true},
                      AmbientCase{AmbientSoundscape::steamPlatform, true},
                      AmbientCase{AmbientSoundscape::studyFireplace, true},
                      AmbientCase{AmbientSoundscape::cosmicObservatory, false}),
    [](const auto& info) { return std::string(rawValue(info.param.soundscape)); });

// The observatory draws no noise, so its samples follow from the recipe alone.
TEST(AmbientEnvelopeTest, GainRisesOverTheFirstAndFallsOverTheLastFrames) {
    auto buffer = synthesizeAmbientBuffer(AmbientSoundscape::cosmicObservatory, kFormat);
    // Left channel before the fade. Its peak cannot exceed 0.14 + 0.09 + 0.05 = 0.28, far below
    // the clip at 0.85, so the comparison needs no clamp.
    auto bed = [](std::size_t i) {
        const double t = static_cast<double>(i) / 44100.0;
        const auto a = static_cast<float>(std::sin(2 * M_PI * 110 * t));
        const auto b = static_cast<float>(std::sin(2 * M_PI * 165 * t));
        const auto d = static_cast<float>(std::sin(2 * M_PI * 220 * t + 0.4));
        const auto e = static_cast<float>(0.8 + 0.2 * std::sin(2 * M_PI * 0.66 * t));
        return (0.14f * a + 0.09f * b + 0.05f * d) * e;
    };
    struct Case {
        std::size_t frame;
        float gain;
    };
    // Both sides of each corner are tested: 6614 is the last rising frame and 6615 the first at
    // full gain; 125685 is the last at full gain and 125686 the first falling, with (132300 -
    // 125686) / 6615.
    for (const Case& c :
         {Case{1, 1.0f / 6615}, Case{6614, 6614.0f / 6615}, Case{6615, 1.0f}, Case{125685, 1.0f},
          Case{125686, 6614.0f / 6615}, Case{132299, 1.0f / 6615}}) {
        EXPECT_FLOAT_EQ(buffer->channelData(0)[c.frame], c.gain * bed(c.frame)) << c.frame;
    }
}

TEST(AmbientEnvelopeTest, RainIsNotCentredOnZero) {
    auto buffer = synthesizeAmbientBuffer(AmbientSoundscape::nightRain, kFormat);
    double sum = 0;
    // Sums only the frames at full gain, both ends included, since the fades would pull the mean
    // down. That stretch lies evenly around the middle of the swell, so the swell still averages
    // 0.85.
    for (std::size_t i = 6615; i <= 125685; ++i) sum += buffer->channelData(0)[i];
    const double mean = sum / (125685 - 6615 + 1);
    // Filter output about 0.5, times 0.55, times a swell averaging about 0.85.
    EXPECT_NEAR(mean, 0.5 * 0.55 * 0.85, 0.03);
}

// A crackle takes a fourth draw, so every frame after it reads the noise one draw later.
TEST(AmbientEnvelopeTest, FireplaceDrawsAFourthTimeOnlyOnACrackle) {
    // A fixed seed makes the crackles fall on the same frames in each run, so the count checked at
    // the end is repeatable.
    constexpr std::uint64_t seed = 0x3D91B6F2 ^ 0x1234;
    auto buffer = synthesizeAmbientBuffer(AmbientSoundscape::studyFireplace, kFormat, seed);
    NoiseGenerator noise(seed);
    float filterLeft = 0.0f;
    std::size_t crackles = 0;
    for (std::size_t i = 0; i < 40000; ++i) {
        const float r1 = noise.next();
        // This draw feeds the right channel, which is not compared, but it must still be taken to
        // keep the sequence in step.
        noise.next();
        const float r3 = noise.next();
        const float crackle = r3 > 0.996f ? 0.42f * noise.next() : 0.0f;
        crackles += crackle > 0.0f ? 1 : 0;
        filterLeft = 0.96f * filterLeft + 0.04f * r1;
        // The skip comes after the draws and the filter update, because the frames that follow
        // depend on both.
        if (i < 6615) continue;  // past the fade-in, the gain is 1
        const auto hum =
            static_cast<float>(0.1 * std::sin(2 * M_PI * 72 * (static_cast<double>(i) / 44100.0)));
        ASSERT_FLOAT_EQ(buffer->channelData(0)[i],
                        std::clamp(hum + 0.5f * filterLeft + crackle, -0.85f, 0.85f))
            << i;
    }
    // 0.4 % of 40000 frames is 160, so the bounds allow from a quarter to twice that number.
    EXPECT_GT(crackles, 40u);  // about 0.4 % of the frames
    EXPECT_LT(crackles, 320u);
}

TEST(SynthesisFailureTest, GivesNoneWhenTheBufferCannotBeMade) {
    // A format with zero channels makes the buffer impossible to create; both functions must then
    // return an empty result.
    const AudioFormat unusable{44100.0, 0};
    EXPECT_FALSE(synthesizeAmbientBuffer(AmbientSoundscape::nightRain, unusable));
    EXPECT_FALSE(synthesizeFoleyBuffer(FoleyCue::pageTurn, unusable));
}

}  // namespace
}  // namespace zorv::audio
