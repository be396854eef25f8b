/*
 * Runs the screenshot job from start to end: prepare the folder, build a view model, then script,
 * render and save one shot after another. All shots share a single view model and script, so each
 * starts from the state the earlier ones left, and their order matters. A shot that fails is
 * reported and the loop goes on.
 */
#include <exception>

#include "batch_job.h"
#include "evidence_shots.h"
#include "offscreen_render.h"
#include "pending_file.h"
#include "region_context.h"
#include "shot_views.h"
#include "studio_script.h"

namespace zorv::batch {
namespace {

constexpr const char* kSummary = "CAPTURED_EVIDENCE_COUNT=";
constexpr const char* kSummaryDir = " DIR=";
constexpr const char* kNotWritten = ": not written (";
constexpr const char* kNoFolder = "the folder could not be created";
constexpr const char* kWriteFailed = "write failed";

// Renders the shot and writes it under a temporary name, moved into place once
// whole. The path is kept as bytes end to end: a folder whose name is not UTF-8 is
// written as it was named.
bool writeShot(QWidget& view, const EvidenceShot& shot, const std::filesystem::path& path) {
    const QByteArray png = widgets::renderViewSnapshotPNGData(view, shot.width, shot.height);
    if (png.isEmpty()) return false;
    // Each step runs only if the one before succeeded, so place() is never reached after a failed
    // write.
    std::optional<PendingFile> file = PendingFile::create(path);
    return file && file->write({png.constData(), static_cast<std::size_t>(png.size())}) &&
           file->place();
}

}  // namespace

int captureEvidence(const std::filesystem::path& dir, const BatchJob& job) {
    if (!prepareJobFolder(dir, job)) return kFolderRefusedStatus;
    const std::unique_ptr<ZorvaneViewModel> owned = makeBatchViewModel(job);
    if (!owned) return 1;
    ZorvaneViewModel& vm = *owned;
    StudioScript script(vm);
    std::error_code ec;
    // Checked once and used only to word the failures; the shots are attempted either way.
    const bool folderExists = std::filesystem::is_directory(dir, ec);

    int written = 0;
    for (const EvidenceShot& shot : evidenceShots()) {
        script.run(shot.steps);
        RegionContext ctx{vm, nullptr};
        std::unique_ptr<QWidget> view = makeShotView(shot, ctx);
        const std::filesystem::path path = dir / shot.fileName;
        if (writeShot(*view, shot, path)) {
            ++written;
        } else {
            *job.err << path.native() << kNotWritten << (folderExists ? kWriteFailed : kNoFolder)
                     << ")\n";
        }
    }

    // The script may have left playback or the server running, so both are stopped and their flags
    // cleared while the view model still exists.
    vm.theaterEngine().stop();
    vm.setIsTheaterPlaying(false);
    vm.spatialServer().stop();
    vm.setSpatialServerRunning(false);
    *job.out << kSummary << written << kSummaryDir << dir.native() << "\n" << std::flush;
    // With seven of ten shots written, the summary says 7 and the status is 1.
    return written == static_cast<int>(evidenceShots().size()) ? 0 : 1;
}

}  // namespace zorv::batch
