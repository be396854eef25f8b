#pragma once

#include <filesystem>
#include <string>

#include "frame_stream.h"

namespace zorv::batch {

// Whether a clip's file was produced, and if not, why.
enum class ClipStatus { written, noKeyframes, noEncoder, encoderFailed, writeFailed };

struct ClipOutcome {
    ClipStatus status = ClipStatus::noEncoder;
    int exitStatus = -1;
};

// A clip counts only when every frame reached the encoder, the encoder exited 0 and the
// file exists.
ClipOutcome clipOutcome(const StreamOutcome& stream, const std::filesystem::path& output);

// The reason printed for a clip that was not produced.
std::string clipFailureReason(const ClipOutcome& outcome);

}  // namespace zorv::batch
