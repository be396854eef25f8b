/*
 * Sets up what a batch job needs before rendering: a usable folder path and a view model of its
 * own. Failures come back as false or null rather than as exceptions, with the reason already on
 * the job's error stream.
 */
#include "batch_job.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace zorv::batch {
namespace {

constexpr const char* kNoLibrary = "ZorvaneApp: cannot open the in-memory library: ";
constexpr const char* kLineBreakRefused =
    "ZorvaneApp: refused the folder: its path holds a line break (CR or LF), and the "
    "summary line must stay one line; nothing was created\n";

}  // namespace

bool prepareJobFolder(const std::filesystem::path& dir, const BatchJob& job) {
    if (dir.native().find_first_of("\r\n") != std::string::npos) {
        *job.err << kLineBreakRefused << std::flush;
        return false;
    }
    // A folder that cannot be made shows as each file's failure.
    std::error_code ec;
    // The error_code overload does not throw, and its result is dropped on purpose: true means
    // only that the path was acceptable.
    std::filesystem::create_directories(dir, ec);
    return true;
}

std::unique_ptr<ZorvaneViewModel> makeBatchViewModel(const BatchJob& job) {
    std::unique_ptr<ZorvaneIndex> index;
    try {
        index = std::make_unique<ZorvaneIndex>(std::nullopt);
    } catch (const std::exception& e) {
        *job.err << kNoLibrary << e.what() << "\n";
        return nullptr;
    }
    return std::make_unique<ZorvaneViewModel>(std::move(index), true, false, job.services);
}

}  // namespace zorv::batch
