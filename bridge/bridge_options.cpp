#include "bridge_options.h"

namespace zorv::bridge {

std::filesystem::path dataFolder(const std::filesystem::path& homeFolder) {
    return homeFolder / ".local" / "share" / "Zorvane";
}

std::filesystem::path resolveDataFileURL(
    const std::optional<std::filesystem::path>& databaseLocation,
    const std::filesystem::path& homeFolder, std::string_view fileName) {
    if (databaseLocation) return *databaseLocation;
    return dataFolder(homeFolder) / std::string(fileName);
}

}  // namespace zorv::bridge
