#pragma once

#include <QString>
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
    std::vector<std::string> encoderCandidates = FFmpegPipeWriter::defaultCandidates();
    std::ostream* out = &std::cout;
    std::ostream* err = &std::cerr;
};

// The job's own view model over a fresh in-memory library (classics seeded, no voice
// preload), or none when that library cannot be opened: the error is then written to
// the job's error stream, and the job ends with status 1.
std::unique_ptr<ZorvaneViewModel> makeBatchViewModel(const BatchJob& job);

// The ten screenshots into `dir` (absolute, cleaned). Prints the summary line with the
// number of files written, names every missing file on the error stream, and returns
// the exit status: 0 when all ten were written, else 1.
int captureEvidence(const QString& dir, const BatchJob& job);

// The four clips into `dir`, reported the same way.
int renderVeyraClips(const QString& dir, const BatchJob& job);

}  // namespace zorv::batch
