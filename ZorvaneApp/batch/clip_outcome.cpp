/*
 * Turns the way an encoder run ended into one status, and that status into the text printed for
 * the clip. The checks go from the broadest cause to the narrowest, and the first match wins, so a
 * clip with several symptoms gets a single reason. A stop request outranks them all.
 */
#include "clip_outcome.h"

#include "stop_signals.h"

namespace zorv::batch {
namespace {

constexpr const char* kNoKeyframes = "no frames to encode";
constexpr const char* kNoEncoder = "no encoder found";
constexpr const char* kNoFile = "cannot create a file in the folder";
constexpr const char* kEncoderFailed = "encoder failed";
constexpr const char* kExitStatus = " (exit status ";
constexpr const char* kKilled = " (killed)";
constexpr const char* kNoFileWritten = " (no file written)";
constexpr const char* kWriteFailed = "write failed";
constexpr const char* kStalled = "encoder stopped taking frames and was ended";
constexpr const char* kIncomplete = "incomplete file: ";
constexpr const char* kNotPlaced = "cannot move the finished file to its name";
constexpr const char* kStopped = "stopped by ";

}  // namespace

ClipOutcome stoppedOutcome() {
    ClipOutcome outcome{ClipStatus::stopped};
    outcome.signal = stopSignal();
    return outcome;
}

ClipOutcome clipOutcome(const StreamOutcome& stream, const std::filesystem::path& file) {
    // Asked first, because an encoder cut short by a stop would otherwise be reported as a failure
    // of its own.
    if (stopSignal() != 0) return stoppedOutcome();
    // Starts as written and keeps that status only if no check below matches.
    ClipOutcome outcome{ClipStatus::written, stream.exitStatus};
    std::error_code ec;
    if (stream.stalled)
        outcome.status = ClipStatus::stalled;
    else if (stream.exitStatus != 0 || !std::filesystem::is_regular_file(file, ec))
        outcome.status = ClipStatus::encoderFailed;
    else if (stream.framesFailed > 0)
        outcome.status = ClipStatus::writeFailed;
    else if ((outcome.layout = checkMp4File(file)) != Mp4Layout::whole)
        outcome.status = ClipStatus::incomplete;
    return outcome;
}

std::string clipFailureReason(const ClipOutcome& outcome) {
    switch (outcome.status) {
        case ClipStatus::written:
            return {};
        case ClipStatus::noKeyframes:
            return kNoKeyframes;
        case ClipStatus::noEncoder:
            return kNoEncoder;
        case ClipStatus::noFile:
            return kNoFile;
        case ClipStatus::writeFailed:
            return kWriteFailed;
        case ClipStatus::stalled:
            return kStalled;
        case ClipStatus::incomplete:
            return kIncomplete + describeMp4Layout(outcome.layout);
        case ClipStatus::notPlaced:
            return kNotPlaced;
        case ClipStatus::stopped:
            return kStopped + signalName(outcome.signal);
        // Leaves the switch because this reason also depends on the exit status. Negative reads as
        // killed, 0 means the encoder ended normally but left no regular file, and any other value
        // is printed.
        case ClipStatus::encoderFailed:
            break;
    }
    if (outcome.exitStatus < 0) return std::string(kEncoderFailed) + kKilled;
    if (outcome.exitStatus == 0) return std::string(kEncoderFailed) + kNoFileWritten;
    return std::string(kEncoderFailed) + kExitStatus + std::to_string(outcome.exitStatus) + ")";
}

}  // namespace zorv::batch
