/*
 * Assigns each output frame a keyframe and, early in that keyframe's share, a blend weight.
 */
#include <algorithm>

#include "crossfade.h"

namespace zorv::batch {

std::vector<CrossfadeStep> crossfadePlan(int frameCount, int keyframeCount, int fadeFrames) {
    std::vector<CrossfadeStep> plan;
    if (frameCount <= 0 || keyframeCount <= 0) return plan;
    plan.reserve(static_cast<std::size_t>(frameCount));
    const int seg = frameCount / keyframeCount;
    for (int k = 0; k < frameCount; ++k) {
        // 100 frames over 3 keyframes give seg = 33; frame 99 would be index 3, so it is held at 2
        // with local = 33. With seg = 0, the frame number itself is the index.
        const int i = std::min(seg >= 1 ? k / seg : k, keyframeCount - 1);
        CrossfadeStep step{.keyframe = i, .local = k - i * seg};
        // With fadeFrames at 0 this is never true, so the division is not reached.
        if (i >= 1 && step.local < fadeFrames) {
            step.blended = true;
            step.t = static_cast<float>(step.local) / static_cast<float>(fadeFrames);
        }
        plan.push_back(step);
    }
    return plan;
}

}  // namespace zorv::batch
