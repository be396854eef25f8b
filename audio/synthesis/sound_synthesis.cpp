/*
 * Computes the ambient beds and the short cues frame by frame, as formulas of time mixed with
 * smoothed noise, and writes them clipped into a buffer's first two channels. A buffer with fewer
 * than two channels is returned with nothing written to it. One noise generator and the filter
 * values run through the whole loop of a sound, so frames must be computed in order from the
 * first. The overloads without a seed derive one from the sound's raw value, which repeats a sound
 * within a run of the process and varies it between runs.
 */
#include "synthesis/sound_synthesis.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace zorv::audio {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr float kClip = 0.85f;
constexpr std::size_t kFadeFrames = 6615;  // 0.15 s

// A sine of `hertz` at time t, evaluated in double and stored as float.
float sine(double hertz, double t) { return static_cast<float>(std::sin(kTwoPi * hertz * t)); }

float clip(float value) { return std::clamp(value, -kClip, kClip); }

// Drawn on the first call and then kept, since a local static is initialised once even when
// threads race for it. The two draws fill the upper and lower 32 bits.
std::uint64_t processHashSeed() {
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    return seed;
}

// Every step can be undone (xor with an own right shift, multiplication by an odd number), so
// different inputs never collapse into the same output.
std::uint64_t mix64(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The gain is 0 at frame 0, reaches 1 at frame 6615, holds through frame 125685 and falls to
// 1/6615 at the last frame, 132299. Both ends of the loop are thus near silence and meet without a
// click. The index must not exceed kAmbientFrameCount, or the unsigned subtraction wraps.
float ambientGain(std::size_t i) {
    if (i < kFadeFrames) return static_cast<float>(i) / static_cast<float>(kFadeFrames);
    if (i <= kAmbientFrameCount - kFadeFrames) return 1.0f;
    return static_cast<float>(kAmbientFrameCount - i) / static_cast<float>(kFadeFrames);
}

void fillAmbient(AmbientSoundscape soundscape, AudioBuffer& buffer, std::uint64_t seed) {
    NoiseGenerator noise(seed);
    float filterLeft = 0.0f;
    float filterRight = 0.0f;
    float* outLeft = buffer.channelData(0);
    float* outRight = buffer.channelData(1);
    const std::size_t frames = buffer.frameLength();
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSynthesisSampleRate;
        float left = 0.0f;
        float right = 0.0f;
        switch (soundscape) {
            case AmbientSoundscape::nightRain: {
                const float r1 = noise.next();
                const float r2 = noise.next();
                // A one-pole low-pass: the weights add up to 1 and the draws lie in [0, 1], so the
                // filter value stays in that range too. A larger first weight smooths more, as in
                // the beds below with 0.93 and 0.96.
                filterLeft = 0.88f * filterLeft + 0.12f * r1;
                filterRight = 0.88f * filterRight + 0.12f * r2;
                // One swing in three seconds is exactly one cycle per loop, so the swell has the
                // same phase on both sides of the seam. It moves between 0.7 and 1.
                const auto swell =
                    static_cast<float>(0.85 + 0.15 * std::sin(kTwoPi * (1.0 / 3.0) * t));
                left = 0.55f * filterLeft * swell;
                right = 0.55f * filterRight * swell;
                break;
            }
            case AmbientSoundscape::steamPlatform: {
                const float r1 = noise.next();
                const float r2 = noise.next();
                filterLeft = 0.93f * filterLeft + 0.07f * r1;
                filterRight = 0.93f * filterRight + 0.07f * r2;
                // 58 Hz makes 174 whole cycles in three seconds and the 2 Hz swell makes 6, so
                // both continue in phase when the loop repeats.
                const auto hum = static_cast<float>(0.12 * std::sin(kTwoPi * 58.0 * t));
                const auto swell = static_cast<float>(0.65 + 0.35 * std::sin(kTwoPi * 2.0 * t));
                left = hum + 0.45f * filterLeft * swell;
                right = 0.9f * hum + 0.45f * filterRight * swell;
                break;
            }
            case AmbientSoundscape::studyFireplace: {
                // Each draw advances the shared generator, so adding or reordering draws changes
                // the rest of the bed for the same seed. With evenly spread draws, r3 passes 0.996
                // in about 0.4% of frames, some 176 times a second.
                const float r1 = noise.next();
                const float r2 = noise.next();
                const float r3 = noise.next();
                // The crackle's draw is taken only when one happens.
                const float crackle = r3 > 0.996f ? 0.42f * noise.next() : 0.0f;
                filterLeft = 0.96f * filterLeft + 0.04f * r1;
                filterRight = 0.96f * filterRight + 0.04f * r2;
                const auto hum = static_cast<float>(0.1 * std::sin(kTwoPi * 72.0 * t));
                left = hum + 0.5f * filterLeft + crackle;
                right = hum + 0.5f * filterRight + 0.6f * crackle;
                break;
            }
            case AmbientSoundscape::cosmicObservatory: {
                // No noise is drawn here, so the seed has no effect on this bed. The channels
                // differ only in the weights of the three tones.
                const float a = sine(110.0, t);
                const float b = sine(165.0, t);
                const auto d = static_cast<float>(std::sin(kTwoPi * 220.0 * t + 0.4));
                const auto swell = static_cast<float>(0.8 + 0.2 * std::sin(kTwoPi * 0.66 * t));
                left = (0.14f * a + 0.09f * b + 0.05f * d) * swell;
                right = (0.13f * a + 0.10f * b + 0.06f * d) * swell;
                break;
            }
        }
        // The fade comes before the clip, so the limit applies to what is really written. Only the
        // fireplace can reach it: hum, noise and crackle add up to at most 0.1 + 0.5 + 0.42 =
        // 1.02, which is cut to 0.85.
        const float gain = ambientGain(i);
        outLeft[i] = clip(gain * left);
        outRight[i] = clip(gain * right);
    }
}

// Gives one mono frame of a cue at t seconds. Noise and filter carry over from the previous call,
// so a skipped or repeated call changes the frames after it.
float cueValue(FoleyCue cue, double t, NoiseGenerator& noise, float& filter) {
    switch (cue) {
        case FoleyCue::mechanicalClock: {
            const float tick =
                t < 0.06 ? static_cast<float>(std::exp(-95.0 * t) * std::sin(kTwoPi * 2400.0 * t))
                         : 0.0f;
            // The second stroke runs on its own clock u, so its decay and its sine start afresh at
            // 0.28 s. After 0.06 s the decay is down to about 0.003, so cutting it off there
            // leaves no audible step.
            const double u = t - 0.28;
            const float tock =
                (u >= 0.0 && u < 0.06)
                    ? static_cast<float>(std::exp(-95.0 * u) * std::sin(kTwoPi * 1950.0 * u))
                    : 0.0f;
            return 0.65f * (tick + tock);
        }
        case FoleyCue::wetFootsteps: {
            float first = 0.0f;
            float second = 0.0f;
            // Noise is drawn only inside the two 0.16 s windows, so the silence between the steps
            // uses up no draws.
            if (t < 0.16) {
                const float n = noise.next();
                first =
                    (0.35f * n + 0.6f * sine(115.0, t)) * static_cast<float>(std::exp(-28.0 * t));
            }
            const double u = t - 0.32;
            if (u >= 0.0 && u < 0.16) {
                const float n = noise.next();
                second =
                    (0.6f * sine(102.0, u) + 0.35f * n) * static_cast<float>(std::exp(-28.0 * u));
            }
            return 0.6f * (first + second);
        }
        case FoleyCue::steamWhistle: {
            filter = 0.85f * filter + 0.15f * noise.next();
            // A linear rise over 0.1 s, a hold until 0.45 s, then an exponential fall: 0.5 at t =
            // 0.05, 1 at t = 0.3 and about 0.15 at t = 0.95.
            const auto envelope = static_cast<float>(std::min(t / 0.1, 1.0) *
                                                     std::exp(-3.8 * std::max(t - 0.45, 0.0)));
            const float chord =
                0.45f * sine(523.25, t) + 0.32f * sine(659.25, t) + 0.2f * sine(783.99, t);
            return envelope * (0.55f * chord + 0.18f * filter);
        }
        case FoleyCue::distantThunder: {
            // A weight of 0.97 averages over roughly 33 frames, against about 3 for the page
            // turn's 0.62, which leaves a much duller rumble.
            filter = 0.97f * filter + 0.03f * noise.next();
            const auto envelope = static_cast<float>(std::exp(-2.1 * t) * std::min(t / 0.12, 1.0));
            return 0.7f * envelope * (0.35f * sine(46.0, t) + 1.4f * filter);
        }
        case FoleyCue::pageTurn: {
            filter = 0.62f * filter + 0.38f * noise.next();
            // Half a sine over the cue's whole 0.35 s: silent at the start, full at 0.175 s and
            // silent again at the end.
            const auto arch = static_cast<float>(std::sin(kTwoPi / 2.0 * std::min(t / 0.35, 1.0)));
            return 0.45f * filter * arch;
        }
        // Because the phase is omega times t, the pitch heard is the slope of that product: it
        // starts at 620 Hz, passes 440 Hz at 1/6 s, dips to about 416 Hz at 1/3 s and then climbs
        // back towards 440 Hz.
        case FoleyCue::labPulse: {
            // The angular frequency is recomputed from t every frame and multiplied by t.
            const double omega = kTwoPi * (440.0 + 180.0 * std::exp(-6.0 * t));
            const auto envelope = static_cast<float>(std::exp(-5.2 * t) * std::min(t / 0.02, 1.0));
            const auto base = static_cast<float>(std::sin(omega * t));
            const auto fifth = static_cast<float>(std::sin(1.5 * omega * t));
            return envelope * (0.5f * base + 0.25f * fifth);
        }
    }
    return 0.0f;
}

std::size_t cueIndex(FoleyCue cue) { return static_cast<std::size_t>(cue); }

}  // namespace

std::uint64_t processSeededHash(std::string_view text) {
    // FNV-1a over the text, keyed and finished by a 64-bit mixer.
    std::uint64_t hash = 0xCBF29CE484222325ULL ^ mix64(processHashSeed());
    // Read as unsigned, so a byte above 0x7F changes only the low eight bits instead of being
    // sign-extended over the whole hash.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001B3ULL;
    }
    return mix64(hash ^ processHashSeed());
}

std::uint64_t soundSeed(std::string_view rawValue, std::uint64_t key) {
    // Only the low 16 bits vary, the rest comes from the key: a hash ending in 0x1234 turns
    // 0x3D91B6F2 into 0x3D91A4C6. The ambient and cue keys differ above those bits, so the two
    // kinds never share a seed.
    return (processSeededHash(rawValue) & 0xFFFFULL) ^ key;
}

std::size_t foleyCueFrameCount(FoleyCue cue) {
    // Fractions of a frame are dropped, and at() throws for a cue beyond the duration table. The
    // table must follow the enum's order.
    return static_cast<std::size_t>(foleyCueDurations.at(cueIndex(cue)) * kSynthesisSampleRate);
}

std::shared_ptr<AudioBuffer> synthesizeAmbientBuffer(AmbientSoundscape soundscape,
                                                     const AudioFormat& format,
                                                     std::uint64_t seed) {
    auto buffer = AudioBuffer::create(format, kAmbientFrameCount);
    if (!buffer) return nullptr;
    if (buffer->channelCount() >= 2) fillAmbient(soundscape, *buffer, seed);
    return buffer;
}

std::shared_ptr<AudioBuffer> synthesizeAmbientBuffer(AmbientSoundscape soundscape,
                                                     const AudioFormat& format) {
    return synthesizeAmbientBuffer(soundscape, format,
                                   soundSeed(rawValue(soundscape), kAmbientSeedKey));
}

std::shared_ptr<AudioBuffer> synthesizeFoleyBuffer(FoleyCue cue, const AudioFormat& format,
                                                   std::uint64_t seed) {
    auto buffer = AudioBuffer::create(format, foleyCueFrameCount(cue));
    if (!buffer) return nullptr;
    if (buffer->channelCount() < 2) return buffer;
    NoiseGenerator noise(seed);
    float filter = 0.0f;
    float* left = buffer->channelData(0);
    float* right = buffer->channelData(1);
    for (std::size_t i = 0; i < buffer->frameLength(); ++i) {
        const double t = static_cast<double>(i) / kSynthesisSampleRate;
        // Called once per frame and shared by both channels; a second call for the right side
        // would draw new noise and advance the filter twice.
        const float m = cueValue(cue, t, noise, filter);
        left[i] = clip(m);
        right[i] = clip(0.96f * m);
    }
    return buffer;
}

std::shared_ptr<AudioBuffer> synthesizeFoleyBuffer(FoleyCue cue, const AudioFormat& format) {
    return synthesizeFoleyBuffer(cue, format, soundSeed(rawValue(cue), kCueSeedKey));
}

}  // namespace zorv::audio
