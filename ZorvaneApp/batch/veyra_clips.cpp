#include <QDir>
#include <cstring>
#include <exception>

#include "batch_job.h"
#include "clip_frames.h"
#include "crossfade_video.h"
#include "offscreen_render.h"
#include "region_context.h"
#include "shot_views.h"
#include "studio_script.h"
#include "veyra_clip_scripts.h"

namespace zorv::batch {
namespace {

constexpr const char* kSummary = "VEYRA_CLIPS_RENDERED=";
constexpr const char* kSummaryDir = " DIR=";
constexpr const char* kNotWritten = ": not written (";
constexpr const char* kNoLibrary = "ZorvaneApp: cannot open the in-memory library: ";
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

std::future<ClipOutcome> renderKeyframeClip(const KeyframeClip& clip, ZorvaneViewModel& vm,
                                            StudioScript& script, const std::string& path,
                                            const BatchJob& job) {
    std::vector<SharedFrame> keyframes;
    for (const std::vector<ScriptStep>& steps : clip.keyframes) {
        script.run(steps);
        keyframes.push_back(captureKeyframe(vm));
    }
    return streamCrossfadeVideo(keyframes, clip.frames, clip.fade, path, job.encoderCandidates);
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
    std::unique_ptr<ZorvaneIndex> index;
    try {
        index = std::make_unique<ZorvaneIndex>(std::nullopt);
    } catch (const std::exception& e) {
        *job.err << kNoLibrary << e.what() << "\n";
        return 1;
    }
    ZorvaneViewModel vm(std::move(index), true, false, job.services);
    StudioScript script(vm);
    script.run(clipJobSetup());

    // Each clip's encoder finishes its file while the next clip is rendered; the
    // outcomes are read in order at the end.
    std::vector<std::pair<const char*, std::future<ClipOutcome>>> clips;
    for (const KeyframeClip& clip : keyframeClips())
        clips.emplace_back(
            clip.fileName,
            renderKeyframeClip(clip, vm, script, (dir + "/" + clip.fileName).toStdString(), job));
    const LiveClip& live = relativityClip();
    clips.emplace_back(
        live.fileName,
        renderLiveClip(live, vm, script, (dir + "/" + live.fileName).toStdString(), job));

    int written = 0;
    for (auto& [fileName, pending] : clips) {
        const ClipOutcome outcome = pending.get();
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
