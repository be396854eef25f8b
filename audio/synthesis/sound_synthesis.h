#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio_buffer.h"
#include "model/enums.h"

namespace zorv::audio {

// The seeded noise of the synthesised sounds: a 64-bit linear congruential generator
// whose draws are the top 31 bits of the state scaled into [0, 1].
class NoiseGenerator {
public:
    explicit NoiseGenerator(std::uint64_t seed) : m_state(seed) {}
    float next() {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<float>(m_state >> 33) * 0x1p-31f;
    }
    std::uint64_t state() const { return m_state; }

private:
    std::uint64_t m_state;
};

inline constexpr double kSynthesisSampleRate = 44100.0;
inline constexpr std::size_t kAmbientFrameCount = 132300;  // a three-second loop
inline constexpr std::uint64_t kAmbientSeedKey = 0x3D91B6F2;
inline constexpr std::uint64_t kCueSeedKey = 0x0A11CE42;

// Seconds per cue, in FoleyCue declaration order.
inline constexpr std::array<double, 6> foleyCueDurations{0.55, 0.65, 1.05, 1.35, 0.35, 0.70};

// A 64-bit hash of a sound's raw value text under a seed chosen at random when the
// process starts: stable within one run, different between runs.
std::uint64_t processSeededHash(std::string_view text);
// (hash AND 0xFFFF) XOR key.
std::uint64_t soundSeed(std::string_view rawValue, std::uint64_t key);

std::size_t foleyCueFrameCount(FoleyCue cue);

// The bed as a seamless 3-second loop; none when the buffer cannot be made.
std::shared_ptr<AudioBuffer> synthesizeAmbientBuffer(AmbientSoundscape soundscape,
                                                     const AudioFormat& format);
std::shared_ptr<AudioBuffer> synthesizeFoleyBuffer(FoleyCue cue, const AudioFormat& format);

// The same recipes with an explicit noise seed (the ones above pass soundSeed()).
std::shared_ptr<AudioBuffer> synthesizeAmbientBuffer(AmbientSoundscape soundscape,
                                                     const AudioFormat& format, std::uint64_t seed);
std::shared_ptr<AudioBuffer> synthesizeFoleyBuffer(FoleyCue cue, const AudioFormat& format,
                                                   std::uint64_t seed);

}  // namespace zorv::audio
