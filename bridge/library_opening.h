#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bridge_options.h"
#include "library/zorvane_index.h"

namespace zorv::bridge {

// Why the library file could not be used: it could not be opened, or (`damaged`)
// it opened but SQLite reported its pages damaged on a read.
struct LibraryFailure {
    std::filesystem::path file;
    std::string reason;
    bool damaged = false;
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

// The damage `index` has met, as a failure of its file; none while it has met
// none.
std::optional<LibraryFailure> libraryDamage(ZorvaneIndex& index);

// The standard-error line that reports a library file given up. With `serving`
// the run goes on: from the in-memory library in place of a file that could not
// be opened, or answering every tool with a damaged file's damage.
std::string libraryFailureLine(const LibraryFailure& failure, bool serving);

}  // namespace zorv::bridge
