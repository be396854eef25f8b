/*
 * Opens a library without a path and moves it into a new view model; if opening throws, the job
 * gets an error line and a null result.
 */
#include "batch_job.h"

#include <exception>

namespace zorv::batch {
namespace {

constexpr const char* kNoLibrary = "ZorvaneApp: cannot open the in-memory library: ";

}  // namespace

std::unique_ptr<ZorvaneViewModel> makeBatchViewModel(const BatchJob& job) {
    std::unique_ptr<ZorvaneIndex> index;
    try {
        index = std::make_unique<ZorvaneIndex>(std::nullopt);
    } catch (const std::exception& e) {
        *job.err << kNoLibrary << e.what() << "\n";
        return nullptr;
    }
    // Outside the try block: an exception thrown here reaches the caller.
    return std::make_unique<ZorvaneViewModel>(std::move(index), true, false, job.services);
}

}  // namespace zorv::batch
