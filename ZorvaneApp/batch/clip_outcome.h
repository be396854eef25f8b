#pragma once

#include <filesystem>
#include <string>

#include "frame_stream.h"
#include "mp4_layout.h"

namespace zorv::batch {

// Whether a clip's file was produced, and if not, why.
enum class ClipStatus {
    written,
    noKeyframes,
    noEncoder,
    noFile,         // no file could be created in the folder
    encoderFailed,  // the encoder exited with an error, was killed, or left no file
    writeFailed,    // a frame did not reach the encoder
    stalled,        // the encoder stopped taking frames and was ended
    incomplete,     // the encoder left a file that is not a whole MP4
    notPlaced,      // the whole file could not be moved to its name
    stopped,        // the job was asked to stop
};

struct ClipOutcome {
    ClipStatus status = ClipStatus::noEncoder;
    int exitStatus = -1;
    Mp4Layout layout = Mp4Layout::whole;  // for incomplete
    int signal = 0;                       // for stopped
};

// The outcome of a clip the job was asked to stop (stopSignal).
ClipOutcome stoppedOutcome();

// A clip counts only when no stop was asked, every frame reached the encoder, the
// encoder exited 0 and `file` is a whole MP4.
ClipOutcome clipOutcome(const StreamOutcome& stream, const std::filesystem::path& file);

// The reason printed for a clip that was not produced.
std::string clipFailureReason(const ClipOutcome& outcome);

}  // namespace zorv::batch
