#include "crossfade_video.h"

#include "crossfade.h"
#include "veyra_clip_scripts.h"

namespace zorv::batch {

ClipOutcome writeCrossfadeVideo(const std::vector<SharedFrame>& keyframes, int frameCount,
                                int fadeFrames, const std::string& outputPath,
                                const std::vector<std::string>& encoderCandidates) {
    if (keyframes.empty()) return {ClipStatus::noKeyframes};
    auto stream =
        FrameStream::start(outputPath, kClipWidth, kClipHeight, kClipFps, encoderCandidates);
    if (!stream) return {ClipStatus::noEncoder};
    const std::size_t frameSize = keyframes.front()->size();
    FramePool blends(frameSize);
    for (const CrossfadeStep& s :
         crossfadePlan(frameCount, static_cast<int>(keyframes.size()), fadeFrames)) {
        if (!s.blended) {
            stream->push(keyframes[s.keyframe]);
            continue;
        }
        std::shared_ptr<FrameBytes> buffer = blends.acquire();
        blendFrames(*keyframes[s.keyframe - 1], *keyframes[s.keyframe], s.t, *buffer);
        stream->push(std::move(buffer));
    }
    return clipOutcome(stream->finish(), outputPath);
}

}  // namespace zorv::batch
