#pragma once

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "clip_outcome.h"
#include "frame_stream.h"
#include "pending_file.h"

namespace zorv::batch {

// A clip on its way to its file: the encoder writes a temporary beside the final name,
// which it gets only once whole.
struct ClipRun {
    std::unique_ptr<FrameStream> stream;  // none when the clip could not start
    std::optional<PendingFile> file;
    ClipOutcome failure;  // why it could not start
};

// Starts the encoder for the clip `outputPath` at 1920×1080 and 30 fps. With the
// encoder's usual arguments, only its output path is the temporary.
ClipRun startClip(const std::string& outputPath, const EncoderSetup& encoder);

// Finishes the run in the background, judges its file and, when whole, moves it to its
// name; otherwise the temporary is removed.
std::future<ClipOutcome> finishInBackground(ClipRun run);

// Streams a keyframe clip of `frameCount` frames at 1920×1080 and 30 fps to the encoder,
// following crossfadePlan: held keyframes go out as they are, fades through a few
// reused blend buffers.
ClipOutcome writeCrossfadeVideo(const std::vector<SharedFrame>& keyframes, int frameCount,
                                int fadeFrames, const std::string& outputPath,
                                const EncoderSetup& encoder);

// The same, returning once every frame is queued: the encoder drains its queue and
// finishes in the background, so the next clip can be rendered meanwhile.
std::future<ClipOutcome> streamCrossfadeVideo(const std::vector<SharedFrame>& keyframes,
                                              int frameCount, int fadeFrames,
                                              const std::string& outputPath,
                                              const EncoderSetup& encoder);

// An outcome already known.
std::future<ClipOutcome> readyOutcome(ClipOutcome outcome);

}  // namespace zorv::batch
