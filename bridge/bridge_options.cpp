/*
 * Settles where the library lives: an explicit folder or database location wins outright, and only
 * without one is the path derived from the home folder or file name.
 */
#include "bridge_options.h"

#include "fs/places.h"

namespace zorv::bridge {

std::filesystem::path dataFolderOf(const BridgeOptions& options) {
    return options.dataFolder ? *options.dataFolder : resolvePlaces(options.homeFolder).dataFolder;
}

std::filesystem::path resolveDataFileURL(
    const std::optional<std::filesystem::path>& databaseLocation,
    const std::filesystem::path& dataFolder, std::string_view fileName) {
    if (databaseLocation) return *databaseLocation;
    return dataFolder / std::string(fileName);
}

}  // namespace zorv::bridge
