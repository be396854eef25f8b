#include <QDir>
#include <cstring>
#include <exception>
#include <future>

#include "batch_job.h"
#include "clip_frames.h"
#include "crossfade_video.h"
#include "offscreen_render.h"
#include "region_context.h"
#include "render_affinity.h"
#include "shot_views.h"
#include "studio_script.h"
#include "veyra_clip_scripts.h"

namespace zorv::batch {
namespace {

constexpr const char* kSummary = "VEYRA_CLIPS_RENDERED=";
constexpr const char* kSummaryDir = " DIR=";
constexpr const char* kNotWritten = ": not written (";
constexpr int kKeyframeSpinMs = 5;
constexpr int kLiveSpinMs = 1;

// A new studio view for each keyframe, spun briefly so queued work lands, then
// captured.
SharedFrame captureKeyframe(ZorvaneViewModel& vm) {
    std::unique_ptr<QWidget> view = makeStudioView(vm);
    widgets::hostOffscreen(*view, widgets::kFrameLayoutSize);
    spinMainLoop(kKeyframeSpinMs);
    return renderStudioFrame(*view);
}

std::vector<SharedFrame> captureKeyframes(const KeyframeClip& clip, ZorvaneViewModel& vm,
                                          StudioScript& script) {
    std::vector<SharedFrame> keyframes;
    for (const std::vector<ScriptStep>& steps : clip.keyframes) {
        script.run(steps);
        keyframes.push_back(captureKeyframe(vm));
    }
    return keyframes;
}

// One hosted view for the whole clip; each frame moves the simulator's two values and
// is captured after the view's deferred refresh has run.
std::future<ClipOutcome> renderLiveClip(const LiveClip& clip, ZorvaneViewModel& vm,
                                        StudioScript& script, const std::string& path,
                                        const BatchJob& job) {
    script.run(clip.setup);
    auto stream =
        FrameStream::start(path, kClipWidth, kClipHeight, kClipFps, job.encoderCandidates);
    if (!stream) return readyOutcome({ClipStatus::noEncoder});
    std::unique_ptr<QWidget> view = makeStudioView(vm);
    widgets::hostOffscreen(*view, widgets::kFrameLayoutSize);
    FramePool pool(kClipFrameBytes);
    for (int i = 0; i < clip.frames; ++i) {
        const Clip4Params params = clip4Params(i);
        vm.setCanvasSolarMass(params.solarMass);
        vm.setCanvasTrainVelocity(params.trainVelocity);
        spinMainLoop(kLiveSpinMs);
        std::shared_ptr<FrameBytes> frame = pool.acquire();
        renderStudioFrame(*view, *frame);
        stream->push(std::move(frame));
    }
    return finishInBackground(std::move(stream), path);
}

}  // namespace

int renderVeyraClips(const QString& dir, const BatchJob& job) {
    QDir().mkpath(dir);
    const std::unique_ptr<ZorvaneViewModel> owned = makeBatchViewModel(job);
    if (!owned) return 1;
    ZorvaneViewModel& vm = *owned;
    StudioScript script(vm);
    script.run(clipJobSetup());

    // A feeder thread streams the fades of clips 1 to 3, one clip after another, each
    // as soon as its keyframes are captured; this thread goes on capturing in script
    // order, so the same states are filmed, and then renders the live clip: rendering
    // overlaps encoding instead of waiting for it.
    const std::vector<KeyframeClip>& keyframed = keyframeClips();
    std::vector<std::promise<std::vector<SharedFrame>>> captured(keyframed.size());
    auto pathOf = [&](const char* fileName) { return (dir + "/" + fileName).toStdString(); };
    auto fades = std::async(std::launch::async, [&] {
        UnpinnedScope unpinned;  // blending is no painting: it may use any core
        std::vector<ClipOutcome> outcomes;
        for (std::size_t i = 0; i < keyframed.size(); ++i) {
            const KeyframeClip& clip = keyframed[i];
            outcomes.push_back(writeCrossfadeVideo(captured[i].get_future().get(), clip.frames,
                                                   clip.fade, pathOf(clip.fileName),
                                                   job.encoderCandidates));
        }
        return outcomes;
    });
    for (std::size_t i = 0; i < keyframed.size(); ++i)
        captured[i].set_value(captureKeyframes(keyframed[i], vm, script));
    const LiveClip& live = relativityClip();
    std::future<ClipOutcome> liveOutcome =
        renderLiveClip(live, vm, script, pathOf(live.fileName), job);

    std::vector<std::pair<const char*, ClipOutcome>> clips;
    std::vector<ClipOutcome> fadeOutcomes = fades.get();
    for (std::size_t i = 0; i < fadeOutcomes.size(); ++i)
        clips.emplace_back(keyframed[i].fileName, fadeOutcomes[i]);
    clips.emplace_back(live.fileName, liveOutcome.get());

    int written = 0;
    for (const auto& [fileName, outcome] : clips) {
        if (outcome.status == ClipStatus::written) {
            ++written;
            continue;
        }
        *job.err << (dir + "/" + fileName).toStdString() << kNotWritten
                 << clipFailureReason(outcome) << ")\n";
    }
    vm.theaterEngine().stop();
    vm.setIsTheaterPlaying(false);
    vm.spatialServer().stop();
    vm.setSpatialServerRunning(false);
    *job.out << kSummary << written << kSummaryDir << dir.toStdString() << "\n" << std::flush;
    return written == static_cast<int>(clips.size()) ? 0 : 1;
}

}  // namespace zorv::batch
