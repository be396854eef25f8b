/*
 * Renders a crossfade clip by walking a plan of steps and pushing each frame, a keyframe as it is
 * or a fresh blend, to an encoder that writes a temporary file. Once the frames are queued, a
 * background task waits for the encoder, judges the file and renames it into place. Refusals
 * before that travel in the same kind of future, so a caller handles one form of result.
 */
#include "crossfade_video.h"

#include "crossfade.h"
#include "stop_signals.h"
#include "veyra_clip_scripts.h"

namespace zorv::batch {

std::future<ClipOutcome> readyOutcome(ClipOutcome outcome) {
    std::promise<ClipOutcome> promise;
    promise.set_value(outcome);
    return promise.get_future();
}

ClipRun startClip(const std::string& outputPath, const EncoderSetup& encoder) {
    ClipRun run;
    if (stopSignal() != 0) {
        run.failure = stoppedOutcome();
        return run;
    }
    // The temporary must exist before the encoder starts, because the encoder is given its path.
    // If that start then fails, the file is removed when the run is destroyed.
    run.file = PendingFile::create(outputPath);
    if (!run.file) {
        run.failure = {ClipStatus::noFile};
        return run;
    }
    run.stream =
        FrameStream::start(run.file->path().string(), kClipWidth, kClipHeight, kClipFps, encoder);
    if (!run.stream) run.failure = {ClipStatus::noEncoder};
    return run;
}

std::future<ClipOutcome> finishInBackground(ClipRun run) {
    if (!run.stream) return readyOutcome(run.failure);
    return std::async(std::launch::async, [run = std::move(run)]() mutable {
        ClipOutcome outcome = clipOutcome(run.stream->finish(), run.file->path());
        // Placing comes last, after the encoder has ended and its file was judged. In any other
        // case the temporary stays in the run and is removed with it.
        if (outcome.status == ClipStatus::written && !run.file->place())
            outcome.status = ClipStatus::notPlaced;
        return outcome;
    });
}

std::future<ClipOutcome> streamCrossfadeVideo(const std::vector<SharedFrame>& keyframes,
                                              int frameCount, int fadeFrames,
                                              const std::string& outputPath,
                                              const EncoderSetup& encoder) {
    // A stop may have cut the keyframes' capture short: it is said as a stop.
    if (stopSignal() != 0) return readyOutcome(stoppedOutcome());
    if (keyframes.empty()) return readyOutcome({ClipStatus::noKeyframes});
    ClipRun run = startClip(outputPath, encoder);
    if (!run.stream) return finishInBackground(std::move(run));
    const std::size_t frameSize = keyframes.front()->size();
    // Blend buffers are new for each clip: the last ones may still be queued while the
    // next clip starts.
    FramePool blends(frameSize);
    for (const CrossfadeStep& s :
         crossfadePlan(frameCount, static_cast<int>(keyframes.size()), fadeFrames)) {
        // Frames already queued are not taken back; the run still goes through finishInBackground,
        // which ends and reaps the encoder.
        if (stopSignal() != 0) break;
        if (!s.blended) {
            run.stream->push(keyframes[s.keyframe]);
            continue;
        }
        std::shared_ptr<FrameBytes> buffer = blends.acquire();
        // A blended step needs a keyframe before it, so s.keyframe must be at least 1 here.
        blendFrames(*keyframes[s.keyframe - 1], *keyframes[s.keyframe], s.t, *buffer);
        run.stream->push(std::move(buffer));
    }
    return finishInBackground(std::move(run));
}

ClipOutcome writeCrossfadeVideo(const std::vector<SharedFrame>& keyframes, int frameCount,
                                int fadeFrames, const std::string& outputPath,
                                const EncoderSetup& encoder) {
    return streamCrossfadeVideo(keyframes, frameCount, fadeFrames, outputPath, encoder).get();
}

}  // namespace zorv::batch
