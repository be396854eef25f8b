// Every synthesised sound against its recipe, frame by frame, from a known seed: a wrong
// constant, a swapped channel or a draw taken out of turn shows up as the first bad frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <variant>

#include "synthesis/sound_synthesis.h"

namespace zorv::audio {
namespace {

// The same fixed seed goes to the synthesis and to the test's own generator, so both draw the same
// noise and the comparison does not depend on the hash of a name.
constexpr std::uint64_t kSeed = 0x0A11CE42 ^ 0xBEEF;
const AudioFormat kFormat{44100.0, 2};

// The angle and the sine are computed in double and narrowed only at the end. Computing in float
// would drift from the expected samples as t grows and exceed the few units in the last place that
// ASSERT_FLOAT_EQ allows.
float s(double hertz, double t) { return static_cast<float>(std::sin(2 * M_PI * hertz * t)); }
float limit(float x) { return std::clamp(x, -0.85f, 0.85f); }

// The recipe's value of one frame, as (left, right) before the gain and the clip; the
// recipe owns the generator and its filter states across frames.
struct Stereo {
    float left, right;
};
using Recipe = std::function<Stereo(std::size_t frame, double t)>;

// Each channel has its own smoothing filter, and left draws before right. Swapping the draws would
// exchange the channels' noise. The recipe holds the generator by reference, so the generator must
// outlive it.
Recipe rain(NoiseGenerator& n) {
    return [&n, l = 0.0f, r = 0.0f](std::size_t, double t) mutable {
        // The weights 0.88 and 0.12 add up to 1, so the filter keeps the mean of the noise instead
        // of amplifying it.
        l = 0.88f * l + 0.12f * n.next();
        r = 0.88f * r + 0.12f * n.next();
        // One swell lasts three seconds, the length of the bed, and moves between 0.70 and 1.00,
        // so its phase matches where the loop starts again.
        const auto e = static_cast<float>(0.85 + 0.15 * std::sin(2 * M_PI * t / 3));
        return Stereo{0.55f * l * e, 0.55f * r * e};
    };
}

Recipe steam(NoiseGenerator& n) {
    return [&n, l = 0.0f, r = 0.0f](std::size_t, double t) mutable {
        l = 0.93f * l + 0.07f * n.next();
        r = 0.93f * r + 0.07f * n.next();
        // The 58 Hz hum stays outside the swell: only the noise is scaled by `e`, which moves
        // between 0.30 and 1.00 twice a second. The right channel gets 0.9 of the hum.
        const auto h = static_cast<float>(0.12 * std::sin(2 * M_PI * 58 * t));
        const auto e = static_cast<float>(0.65 + 0.35 * std::sin(2 * M_PI * 2 * t));
        return Stereo{h + 0.45f * l * e, 0.9f * h + 0.45f * r * e};
    };
}

Recipe fireplace(NoiseGenerator& n) {
    return [&n, l = 0.0f, r = 0.0f](std::size_t, double t) mutable {
        // Declarators are initialised from left to right, so the draws go to left noise, right
        // noise and crackle test in that order.
        const float r1 = n.next(), r2 = n.next(), r3 = n.next();
        // The fourth draw happens only when the third exceeds 0.996. Drawing it unconditionally
        // would shift the noise of all later frames.
        const float c = r3 > 0.996f ? 0.42f * n.next() : 0.0f;
        l = 0.96f * l + 0.04f * r1;
        r = 0.96f * r + 0.04f * r2;
        const auto h = static_cast<float>(0.1 * std::sin(2 * M_PI * 72 * t));
        // The crackle is added after the filters, so it stays a sharp single-frame click, with 0.6
        // of its strength on the right.
        return Stereo{h + 0.5f * l + c, h + 0.5f * r + 0.6f * c};
    };
}

// Takes the generator only to fit the common recipe signature. The two channels differ just in how
// they weight the three tones, and the swell runs from 0.6 to 1.0.
Recipe observatory(NoiseGenerator&) {
    return [](std::size_t, double t) {
        const float a = s(110, t), b = s(165, t);
        const auto d = static_cast<float>(std::sin(2 * M_PI * 220 * t + 0.4));
        const auto e = static_cast<float>(0.8 + 0.2 * std::sin(2 * M_PI * 0.66 * t));
        return Stereo{(0.14f * a + 0.09f * b + 0.05f * d) * e,
                      (0.13f * a + 0.10f * b + 0.06f * d) * e};
    };
}

// Cues are mono: the right channel is 0.96 of the left before the clip.
Recipe cue(std::function<float(double)> m) {
    return [m = std::move(m)](std::size_t, double t) {
        const float v = m(t);
        return Stereo{v, 0.96f * v};
    };
}

Recipe clock(NoiseGenerator&) {
    return cue([](double t) {
        const float tick =
            t < 0.06 ? static_cast<float>(std::exp(-95 * t) * std::sin(2 * M_PI * 2400 * t)) : 0.0f;
        // `u` is the time since the tock began, so its decay and its sine start afresh at 0.28 s.
        // By the cut-off after 0.06 s the decay has fallen to exp(-5.7), about 0.003, so the cut
        // is barely a step.
        const double u = t - 0.28;
        const float tock =
            u >= 0 && u < 0.06
                ? static_cast<float>(std::exp(-95 * u) * std::sin(2 * M_PI * 1950 * u))
                : 0.0f;
        return 0.65f * (tick + tock);
    });
}

// Noise is drawn only inside the two 0.16 s steps. The gap between them draws nothing, so the
// second step continues the sequence exactly where the first left off.
Recipe footsteps(NoiseGenerator& n) {
    return cue([&n](double t) {
        float s1 = 0.0f, s2 = 0.0f;
        if (t < 0.16)
            s1 = (0.35f * n.next() + 0.6f * s(115, t)) * static_cast<float>(std::exp(-28 * t));
        const double u = t - 0.32;
        if (u >= 0 && u < 0.16)
            s2 = (0.6f * s(102, u) + 0.35f * n.next()) * static_cast<float>(std::exp(-28 * u));
        return 0.6f * (s1 + s2);
    });
}

Recipe whistle(NoiseGenerator& n) {
    return cue([&n, f = 0.0f](double t) mutable {
        // The filter draws in each frame, including the first, where the attack gain is still
        // zero.
        f = 0.85f * f + 0.15f * n.next();
        // The gain rises over 0.1 s, holds at 1 until 0.45 s and then decays: 0.5 at 0.05 s, 1 at
        // 0.3 s, and exp(-2.28), about 0.10, at 1.05 s.
        const auto a =
            static_cast<float>(std::min(t / 0.1, 1.0) * std::exp(-3.8 * std::max(t - 0.45, 0.0)));
        return a * (0.55f * (0.45f * s(523.25, t) + 0.32f * s(659.25, t) + 0.2f * s(783.99, t)) +
                    0.18f * f);
    });
}

Recipe thunder(NoiseGenerator& n) {
    return cue([&n, f = 0.0f](double t) mutable {
        f = 0.97f * f + 0.03f * n.next();
        // Attack and decay overlap: when the attack completes at 0.12 s, the decay has already
        // brought the gain to exp(-0.252), about 0.78.
        const auto e = static_cast<float>(std::exp(-2.1 * t) * std::min(t / 0.12, 1.0));
        return 0.7f * e * (0.35f * s(46, t) + 1.4f * f);
    });
}

Recipe pageTurn(NoiseGenerator& n) {
    return cue([&n, f = 0.0f](double t) mutable {
        f = 0.62f * f + 0.38f * n.next();
        // Half a sine arch: zero at the start, highest at 0.175 s and back to zero at 0.35 s. The
        // min holds it there, since a larger angle would turn the sign.
        return 0.45f * f * static_cast<float>(std::sin(M_PI * std::min(t / 0.35, 1.0)));
    });
}

Recipe labPulse(NoiseGenerator&) {
    return cue([](double t) {
        // The frequency falls from 620 Hz towards 440 Hz. The phase is the current `w` times t,
        // not a sum carried from frame to frame, so accumulating it would give different samples.
        const double w = 2 * M_PI * (440 + 180 * std::exp(-6 * t));
        const auto e = static_cast<float>(std::exp(-5.2 * t) * std::min(t / 0.02, 1.0));
        return e * (0.5f * static_cast<float>(std::sin(w * t)) +
                    0.25f * static_cast<float>(std::sin(1.5 * w * t)));
    });
}

// Gain of a 132300-frame bed with ramps of 6615 frames, 0.15 s each. Frame 0 gives 0 and frame
// 6614 gives 6614/6615; at the end, frame 125686 gives 6614/6615 and frame 132299 gives 1/6615,
// not 0.
float fade(std::size_t i) {
    if (i < 6615) return static_cast<float>(i) / 6615.0f;
    if (i >= 125686) return static_cast<float>(132300 - i) / 6615.0f;
    return 1.0f;
}

// The type held in `which` decides which synthesis function is called and whether the fade
// applies, so a bed must be paired with a bed's recipe.
struct Sound {
    std::variant<AmbientSoundscape, FoleyCue> which;
    Recipe (*recipe)(NoiseGenerator&);
};

std::string soundName(const Sound& sound) {
    return std::visit([](auto which) { return std::string(rawValue(which)); }, sound.which);
}
// GoogleTest finds this overload by argument type and prints the sound's name in failures instead
// of its raw bytes.
void PrintTo(const Sound& sound, std::ostream* out) { *out << soundName(sound); }

class SoundRecipeTest : public ::testing::TestWithParam<Sound> {};

TEST_P(SoundRecipeTest, EveryFrameFollowsTheRecipe) {
    const Sound sound = GetParam();
    const bool ambient = std::holds_alternative<AmbientSoundscape>(sound.which);
    const auto buffer =
        ambient ? synthesizeAmbientBuffer(std::get<AmbientSoundscape>(sound.which), kFormat, kSeed)
                : synthesizeFoleyBuffer(std::get<FoleyCue>(sound.which), kFormat, kSeed);
    ASSERT_TRUE(buffer);
    NoiseGenerator noise(kSeed);
    Recipe recipe = sound.recipe(noise);
    // Frames must be visited from 0 upwards without skipping, because the recipe's filters and the
    // generator advance with each call.
    for (std::size_t i = 0; i < buffer->frameLength(); ++i) {
        const Stereo x = recipe(i, static_cast<double>(i) / 44100.0);
        // The fade is applied before the clip, as in the synthesis. Clipping first would give
        // other values wherever a faded sample exceeds 0.85.
        const float g = ambient ? fade(i) : 1.0f;
        ASSERT_FLOAT_EQ(buffer->channelData(0)[i], limit(g * x.left)) << "frame " << i;
        ASSERT_FLOAT_EQ(buffer->channelData(1)[i], limit(g * x.right)) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(AllSounds, SoundRecipeTest,
                         ::testing::Values(Sound{AmbientSoundscape::nightRain, rain},
                                           Sound{AmbientSoundscape::steamPlatform, steam},
                                           Sound{AmbientSoundscape::studyFireplace, fireplace},
                                           Sound{AmbientSoundscape::cosmicObservatory, observatory},
                                           Sound{FoleyCue::mechanicalClock, clock},
                                           Sound{FoleyCue::wetFootsteps, footsteps},
                                           Sound{FoleyCue::steamWhistle, whistle},
                                           Sound{FoleyCue::distantThunder, thunder},
                                           Sound{FoleyCue::pageTurn, pageTurn},
                                           Sound{FoleyCue::labPulse, labPulse}),
                         [](const ::testing::TestParamInfo<Sound>& info) {
                             return soundName(info.param);
                         });

// The sounds the engine makes take their noise from the raw value's hash and the key of
// their kind (beds and cues have different keys).
TEST(SoundSeedWiringTest, BedsAndCuesSeedFromTheirRawValueAndTheirKindsKey) {
    for (AmbientSoundscape bed : allCases<AmbientSoundscape>()) {
        // Only the low 16 bits of the hash are mixed into the key. The seed is worked out here
        // instead of being a constant, so the test does not depend on the hash value of a
        // particular run.
        const std::uint64_t seed = (processSeededHash(rawValue(bed)) & 0xFFFF) ^ 0x3D91B6F2;
        const auto made = synthesizeAmbientBuffer(bed, kFormat);
        const auto expected = synthesizeAmbientBuffer(bed, kFormat, seed);
        EXPECT_TRUE(std::equal(made->channelData(0), made->channelData(0) + made->frameLength(),
                               expected->channelData(0)))
            << rawValue(bed);
    }
    for (FoleyCue cue : allCases<FoleyCue>()) {
        // Same rule as for the beds but with the cues' key, so exchanging the two keys would make
        // the noisy sounds differ.
        const std::uint64_t seed = (processSeededHash(rawValue(cue)) & 0xFFFF) ^ 0x0A11CE42;
        const auto made = synthesizeFoleyBuffer(cue, kFormat);
        const auto expected = synthesizeFoleyBuffer(cue, kFormat, seed);
        EXPECT_TRUE(std::equal(made->channelData(0), made->channelData(0) + made->frameLength(),
                               expected->channelData(0)))
            << rawValue(cue);
    }
}

}  // namespace
}  // namespace zorv::audio
