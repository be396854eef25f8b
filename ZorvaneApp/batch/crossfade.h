#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zorv::batch {

// What one output frame of a keyframe clip shows.
struct CrossfadeStep {
    int keyframe = 0;      // the current keyframe
    int local = 0;         // the frame's position within that keyframe's share
    bool blended = false;  // faded in from the previous keyframe
    float t = 0.0f;        // the current keyframe's weight when blended

    bool operator==(const CrossfadeStep&) const = default;
};

// N frames over K keyframes, each held for an equal share (N / K, the rest extending
// the last), each after the first faded in over its first T frames. Never reaches
// t = 1: the keyframe itself is shown from local = T on.
std::vector<CrossfadeStep> crossfadePlan(int frameCount, int keyframeCount, int fadeFrames);

// buffer[j] = (1 - t)·prev[j] + t·cur[j] in single precision, truncated to a byte, over
// the shorter of the three lengths; bytes past that keep their contents.
void blendFrames(std::span<const std::uint8_t> previous, std::span<const std::uint8_t> current,
                 float t, std::span<std::uint8_t> buffer);

}  // namespace zorv::batch
