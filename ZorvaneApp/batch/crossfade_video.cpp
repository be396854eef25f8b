/*
 * Turns keyframes into an encoded clip by pushing one frame per step of the crossfade plan into a
 * FrameStream. The calling thread blends and queues the frames; a background task then finishes
 * the stream and judges the file. A clip that cannot start also answers through a future, so
 * callers handle both cases alike, and the blocking form just waits on that future.
 */
#include "crossfade_video.h"

#include "crossfade.h"
#include "veyra_clip_scripts.h"

namespace zorv::batch {

// The value is set before the future is handed out, so get() returns at once; the shared state
// outlives the local promise.
std::future<ClipOutcome> readyOutcome(ClipOutcome outcome) {
    std::promise<ClipOutcome> promise;
    promise.set_value(outcome);
    return promise.get_future();
}

std::future<ClipOutcome> finishInBackground(std::unique_ptr<FrameStream> stream,
                                            const std::string& outputPath) {
    // The task owns the stream and a copy of the path, so neither depends on the caller's
    // variables. A future from std::async waits in its destructor: dropping the result blocks
    // until the task is done.
    return std::async(std::launch::async, [stream = std::move(stream), outputPath]() {
        return clipOutcome(stream->finish(), outputPath);
    });
}

std::future<ClipOutcome> streamCrossfadeVideo(const std::vector<SharedFrame>& keyframes,
                                              int frameCount, int fadeFrames,
                                              const std::string& outputPath,
                                              const std::vector<std::string>& encoderCandidates) {
    if (keyframes.empty()) return readyOutcome({ClipStatus::noKeyframes});
    auto stream =
        FrameStream::start(outputPath, kClipWidth, kClipHeight, kClipFps, encoderCandidates);
    if (!stream) return readyOutcome({ClipStatus::noEncoder});
    const std::size_t frameSize = keyframes.front()->size();
    // Blend buffers are new for each clip: the last ones may still be queued while the
    // next clip starts.
    FramePool blends(frameSize);
    for (const CrossfadeStep& s :
         crossfadePlan(frameCount, static_cast<int>(keyframes.size()), fadeFrames)) {
        if (!s.blended) {
            // Pushes the shared keyframe itself, without copying its pixels.
            stream->push(keyframes[s.keyframe]);
            continue;
        }
        std::shared_ptr<FrameBytes> buffer = blends.acquire();
        // A blended step has keyframe >= 1, so the index before it is valid.
        blendFrames(*keyframes[s.keyframe - 1], *keyframes[s.keyframe], s.t, *buffer);
        stream->push(std::move(buffer));
    }
    return finishInBackground(std::move(stream), outputPath);
}

ClipOutcome writeCrossfadeVideo(const std::vector<SharedFrame>& keyframes, int frameCount,
                                int fadeFrames, const std::string& outputPath,
                                const std::vector<std::string>& encoderCandidates) {
    return streamCrossfadeVideo(keyframes, frameCount, fadeFrames, outputPath, encoderCandidates)
        .get();
}

}  // namespace zorv::batch
