#pragma once

#include <future>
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

// The same, returning once every frame is queued: the encoder drains its queue and
// finishes in the background, so the next clip can be rendered meanwhile.
std::future<ClipOutcome> streamCrossfadeVideo(const std::vector<SharedFrame>& keyframes,
                                              int frameCount, int fadeFrames,
                                              const std::string& outputPath,
                                              const std::vector<std::string>& encoderCandidates);

// Finishes `stream` in the background and judges its file.
std::future<ClipOutcome> finishInBackground(std::unique_ptr<FrameStream> stream,
                                            const std::string& outputPath);

// An outcome already known.
std::future<ClipOutcome> readyOutcome(ClipOutcome outcome);

}  // namespace zorv::batch
