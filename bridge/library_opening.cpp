/*
 * Opens the library file named by the options and turns whatever goes wrong into a LibraryFailure
 * that callers can print. A failed open is caught here and kept as data, and an in-memory index
 * may then take the file's place. Damage is a separate, later question: it is asked of an index
 * that did open, and both kinds of failure end in the same line builder.
 */
#include "library_opening.h"

#include "error/zorv_error.h"
#include "fs/owner_only.h"

namespace zorv::bridge {
namespace {

constexpr const char* kLinePrefix = "ZorvaneMCP: cannot open the library ";
constexpr const char* kInMemorySuffix =
    "; serving an in-memory library with the built-in classics only\n";
constexpr const char* kPlainSuffix = "\n";
constexpr const char* kDamagedPrefix = "ZorvaneMCP: the library ";
constexpr const char* kDamagedMiddle = " is damaged (";
constexpr const char* kDamagedServingSuffix = "; every tool answers with this error\n";

// The project's own errors are told apart first, because their text comes from description()
// rather than what().
std::string reasonOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const ZorvError*>(&error)) return own->description();
    return error.what();
}

}  // namespace

OpenedLibrary openLibrary(const BridgeOptions& options, bool inMemoryFallback) {
    const std::filesystem::path folder = dataFolderOf(options);
    restrictDataFolderToOwner(folder);

    OpenedLibrary opened;
    const std::filesystem::path file =
        resolveDataFileURL(options.databaseLocation, folder, kLibraryFileName);
    try {
        opened.index = std::make_unique<ZorvaneIndex>(file);
        return opened;
    } catch (const std::exception& error) {
        opened.failure = LibraryFailure{file, reasonOf(error)};
    }
    if (!inMemoryFallback) return opened;
    try {
        // No path means a library in memory. The failure recorded above stays set, which is how a
        // caller tells this index from the file's.
        opened.index = std::make_unique<ZorvaneIndex>(std::nullopt);
    } catch (const std::exception&) {
        // Nothing to serve from: the caller ends the run.
    }
    return opened;
}

std::optional<LibraryFailure> libraryDamage(ZorvaneIndex& index) {
    const std::optional<ZorvError> damage = index.damage();
    if (!damage) return std::nullopt;
    return LibraryFailure{index.databaseURL().value_or(std::filesystem::path()),
                          damage->description(), true};
}

std::string libraryFailureLine(const LibraryFailure& failure, bool serving) {
    if (failure.damaged) {
        return kDamagedPrefix + failure.file.string() + kDamagedMiddle + failure.reason + ")" +
               (serving ? kDamagedServingSuffix : kPlainSuffix);
    }
    return kLinePrefix + failure.file.string() + " (" + failure.reason + ")" +
           (serving ? kInMemorySuffix : kPlainSuffix);
}

}  // namespace zorv::bridge
