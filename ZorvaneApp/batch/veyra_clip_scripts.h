#pragma once

#include <vector>

#include "studio_script.h"

namespace zorv::batch {

// A clip of held and crossfaded studio states: each keyframe's steps run before it is
// captured, on top of the state the earlier ones left.
struct KeyframeClip {
    const char* fileName;
    int frames;
    int fade;
    std::vector<std::vector<ScriptStep>> keyframes;
};

// The live clip: its state, then the simulator's two values animated frame by frame.
struct LiveClip {
    const char* fileName;
    int frames;
    std::vector<ScriptStep> setup;
};

// The simulator's values for one frame of the live clip.
struct Clip4Params {
    double solarMass;
    double trainVelocity;
};

inline constexpr int kClipWidth = 1920;
inline constexpr int kClipHeight = 1080;
inline constexpr int kClipFps = 30;

// Before the first clip: the job's language, scale and sound switches.
const std::vector<ScriptStep>& clipJobSetup();
// Clips 1 to 3, in order.
const std::vector<KeyframeClip>& keyframeClips();
// Clip 4.
const LiveClip& relativityClip();
// One full sine period over frames 0 to 155, so the last frame matches the first.
Clip4Params clip4Params(int frame);

}  // namespace zorv::batch
