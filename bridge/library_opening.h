#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bridge_options.h"
#include "library/zorvane_index.h"

namespace zorv::bridge {

// Why the library file could not be used.
struct LibraryFailure {
    std::filesystem::path file;
    std::string reason;
};

// The library a command works on: the data file, or, when that cannot be
// opened and the caller accepts it, an in-memory one, with the reason the file
// was given up. `index` is null only when no library could be opened at all.
struct OpenedLibrary {
    std::unique_ptr<ZorvaneIndex> index;
    std::optional<LibraryFailure> failure;
};

// Opens the data file of `options` (its data folder made owner-only first when
// it is ours). When the file cannot be opened the failure is kept, and with
// `inMemoryFallback` an in-memory library takes its place.
OpenedLibrary openLibrary(const BridgeOptions& options, bool inMemoryFallback);

// The standard-error line that reports a library file given up for the
// in-memory one (`inMemory`) or for none.
std::string libraryFailureLine(const LibraryFailure& failure, bool inMemory);

}  // namespace zorv::bridge
