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
#include "stop_signals.h"
#include "studio_script.h"
#include "veyra_clip_scripts.h"

namespace zorv::batch {
namespace {

constexpr const char* kSummary = "VEYRA_CLIPS_RENDERED=";
constexpr const char* kSummaryDir = " DIR=";
constexpr const char* kNotWritten = ": not written (";
constexpr int kKeyframeSpinMs = 5;
constexpr int kLiveSpinMs = 1;
// The shell's convention for a process ended by a signal.
constexpr int kSignalStatusBase = 128;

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
        if (stopSignal() != 0) break;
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
    if (stopSignal() != 0) return readyOutcome(stoppedOutcome());
    script.run(clip.setup);
    ClipRun run = startClip(path, job.encoder);
    if (!run.stream) return finishInBackground(std::move(run));
    std::unique_ptr<QWidget> view = makeStudioView(vm);
    widgets::hostOffscreen(*view, widgets::kFrameLayoutSize);
    FramePool pool(kClipFrameBytes);
    for (int i = 0; i < clip.frames && stopSignal() == 0; ++i) {
        const Clip4Params params = clip4Params(i);
        vm.setCanvasSolarMass(params.solarMass);
        vm.setCanvasTrainVelocity(params.trainVelocity);
        spinMainLoop(kLiveSpinMs);
        std::shared_ptr<FrameBytes> frame = pool.acquire();
        renderStudioFrame(*view, *frame);
        run.stream->push(std::move(frame));
    }
    return finishInBackground(std::move(run));
}

}  // namespace

int renderVeyraClips(const std::filesystem::path& dir, const BatchJob& job) {
    if (!prepareJobFolder(dir, job)) return kFolderRefusedStatus;
    const StopSignals stopSignals;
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
    auto pathOf = [&](const char* fileName) { return (dir / fileName).string(); };
    auto fades = std::async(std::launch::async, [&] {
        UnpinnedScope unpinned;  // blending is no painting: it may use any core
        std::vector<ClipOutcome> outcomes;
        for (std::size_t i = 0; i < keyframed.size(); ++i) {
            const KeyframeClip& clip = keyframed[i];
            std::vector<SharedFrame> keys = captured[i].get_future().get();
            outcomes.push_back(writeCrossfadeVideo(keys, clip.frames, clip.fade,
                                                   pathOf(clip.fileName), job.encoder));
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
        *job.err << (dir / fileName).native() << kNotWritten << clipFailureReason(outcome) << ")\n";
    }
    vm.theaterEngine().stop();
    vm.setIsTheaterPlaying(false);
    vm.spatialServer().stop();
    vm.setSpatialServerRunning(false);
    *job.out << kSummary << written << kSummaryDir << dir.native() << "\n" << std::flush;
    if (const int signal = stopSignal(); signal != 0) return kSignalStatusBase + signal;
    return written == static_cast<int>(clips.size()) ? 0 : 1;
}

}  // namespace zorv::batch
