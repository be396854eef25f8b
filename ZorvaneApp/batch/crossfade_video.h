#pragma once

#include <string>
#include <vector>

#include "clip_outcome.h"
#include "frame_stream.h"

namespace zorv::batch {

// Streams a keyframe clip of `frameCount` frames at 1920×1080 and 30 fps to the encoder,
// following crossfadePlan: held keyframes go out as they are, fades through a few
// reused blend buffers.
ClipOutcome writeCrossfadeVideo(const std::vector<SharedFrame>& keyframes, int frameCount,
                                int fadeFrames, const std::string& outputPath,
                                const std::vector<std::string>& encoderCandidates);

}  // namespace zorv::batch
