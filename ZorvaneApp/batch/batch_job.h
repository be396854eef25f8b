#pragma once

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ffmpeg_pipe_writer.h"
#include "zorvane_view_model.h"

namespace zorv::batch {

// What a batch job takes from its caller: the launch path passes the real services
// and the standard streams; tests pass a temporary home, scripted engines, encoder
// candidates of their own and string streams.
struct BatchJob {
    StudioServices services;
    EncoderSetup encoder;
    std::ostream* out = &std::cout;
    std::ostream* err = &std::cerr;
};

// The job's own view model over a fresh in-memory library (classics seeded, no voice
// preload), or none when that library cannot be opened: the error is then written to
// the job's error stream, and the job ends with status 1.
std::unique_ptr<ZorvaneViewModel> makeBatchViewModel(const BatchJob& job);

// The exit status of a job that refused its folder.
inline constexpr int kFolderRefusedStatus = 2;

// Makes `dir` ready for a job's files, creating it when missing; false when it cannot be
// named on the job's one summary line: a path holding a line break (CR or LF) is refused
// on the error stream, and nothing is created.
bool prepareJobFolder(const std::filesystem::path& dir, const BatchJob& job);

// The ten screenshots into `dir` (absolute, cleaned; its bytes are used as they are,
// whatever their encoding). Prints the summary line with the number of files written,
// names every missing file on the error stream, and returns the exit status: 0 when
// all ten were written, else 1; 2, with nothing created, for a refused folder.
int captureEvidence(const std::filesystem::path& dir, const BatchJob& job);

// The four clips into `dir`, reported the same way. A clip's file appears only whole.
// Asked to stop by SIGTERM or SIGINT, the job ends its encoders, leaves no unfinished
// clip and returns 128 plus the signal's number.
int renderVeyraClips(const std::filesystem::path& dir, const BatchJob& job);

}  // namespace zorv::batch
