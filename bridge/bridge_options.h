#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/zorvane_index.h"

namespace zorv::bridge {

// What ZorvaneMCP was asked to do, decided once from the command line before
// any command runs. Every command takes the same home folder, allowed roots and
// database location from here.
struct BridgeOptions {
    enum class Command { serve, status, setup, help };

    Command command = Command::serve;
    // The process arguments without the program path, in order.
    std::vector<std::string> arguments;
    // The value after --home made absolute, else the user's home folder.
    std::filesystem::path homeFolder;
    // The user's data folder when no --home was given; none means the default one
    // under homeFolder (resolvePlaces).
    std::optional<std::filesystem::path> dataFolder;
    // Data folder, Documents and the home folder itself, in that order.
    std::vector<std::filesystem::path> allowedRoots;
    // The accepted --db location (trimmed, canonical, links resolved), if any.
    std::optional<std::filesystem::path> databaseLocation;
    // The text after --agent as given (setup turns it into an assistant kind;
    // unknown text means all four).
    std::optional<std::string> agentName;
    // "--all" present.
    bool allAgents = false;
};

// The folder where the library lives for these options.
std::filesystem::path dataFolderOf(const BridgeOptions& options);

// The database location when one was given, else the data folder + fileName.
std::filesystem::path resolveDataFileURL(
    const std::optional<std::filesystem::path>& databaseLocation,
    const std::filesystem::path& dataFolder, std::string_view fileName);

// The file name the bridge always uses for the library: the desktop application's.
inline constexpr std::string_view kLibraryFileName = ZorvaneIndex::kDatabaseFileName;

}  // namespace zorv::bridge
