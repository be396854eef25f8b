/*
 * Plays the shots in order against one view model, rendering each to a PNG file. A shot's steps
 * run first, then its view is built, rendered and destroyed before the next shot. The view model
 * and the script live through the whole loop, so later shots build on the state left by earlier
 * ones. A failed file is reported and the loop goes on.
 */
#include <QDir>
#include <QFileInfo>
#include <exception>

#include "batch_job.h"
#include "evidence_shots.h"
#include "offscreen_render.h"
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

}  // namespace

int captureEvidence(const QString& dir, const BatchJob& job) {
    QDir().mkpath(dir);
    const std::unique_ptr<ZorvaneViewModel> owned = makeBatchViewModel(job);
    // makeBatchViewModel has already written the reason; no summary line follows.
    if (!owned) return 1;
    ZorvaneViewModel& vm = *owned;
    StudioScript script(vm);
    // Asked after mkpath, so a folder that already existed counts too. The answer only picks the
    // wording of a failure; rendering is tried either way.
    const bool folderExists = QFileInfo(dir).isDir();

    int written = 0;
    for (const EvidenceShot& shot : evidenceShots()) {
        script.run(shot.steps);
        RegionContext ctx{vm, nullptr};
        std::unique_ptr<QWidget> view = makeShotView(shot, ctx);
        const QString path = dir + "/" + shot.fileName;
        if (widgets::renderViewSnapshotPNG(*view, path, shot.width, shot.height)) {
            ++written;
        } else {
            *job.err << path.toStdString() << kNotWritten
                     << (folderExists ? kWriteFailed : kNoFolder) << ")\n";
        }
    }

    vm.theaterEngine().stop();
    vm.setIsTheaterPlaying(false);
    vm.spatialServer().stop();
    vm.setSpatialServerRunning(false);
    *job.out << kSummary << written << kSummaryDir << dir.toStdString() << "\n" << std::flush;
    // Compared with the table's own size: with ten shots, nine written files give status 1.
    return written == static_cast<int>(evidenceShots().size()) ? 0 : 1;
}

}  // namespace zorv::batch
