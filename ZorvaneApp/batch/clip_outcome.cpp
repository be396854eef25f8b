/*
 * Judges a finished stream by its exit status, its output file and its count of failed frames, and
 * puts a failed verdict into words.
 */
#include "clip_outcome.h"

namespace zorv::batch {
namespace {

constexpr const char* kNoKeyframes = "no frames to encode";
constexpr const char* kNoEncoder = "no encoder found";
constexpr const char* kEncoderFailed = "encoder failed";
constexpr const char* kExitStatus = " (exit status ";
constexpr const char* kKilled = " (killed)";
constexpr const char* kNoFile = " (no file written)";
constexpr const char* kWriteFailed = "write failed";

}  // namespace

ClipOutcome clipOutcome(const StreamOutcome& stream, const std::filesystem::path& output) {
    ClipOutcome outcome{ClipStatus::written, stream.exitStatus};
    std::error_code ec;
    // Tested before the failed frames, because an encoder that dies also makes writes fail: exit
    // status 1 with 5 failed frames is reported as encoderFailed. The error_code overload makes a
    // file that cannot be examined count as missing instead of throwing.
    if (stream.exitStatus != 0 || !std::filesystem::is_regular_file(output, ec))
        outcome.status = ClipStatus::encoderFailed;
    else if (stream.framesFailed > 0)
        outcome.status = ClipStatus::writeFailed;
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
        case ClipStatus::writeFailed:
            return kWriteFailed;
        case ClipStatus::encoderFailed:
            break;
    }
    // Only encoderFailed gets here. A negative status is worded as killed. clipOutcome pairs
    // status 0 with encoderFailed only when the file is missing, and a status of 1 reads "encoder
    // failed (exit status 1)".
    if (outcome.exitStatus < 0) return std::string(kEncoderFailed) + kKilled;
    if (outcome.exitStatus == 0) return std::string(kEncoderFailed) + kNoFile;
    return std::string(kEncoderFailed) + kExitStatus + std::to_string(outcome.exitStatus) + ")";
}

}  // namespace zorv::batch
