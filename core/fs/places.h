#pragma once

#include <filesystem>
#include <optional>

namespace zorv {

// Where one run of a Zorvane program keeps its files.
struct Places {
    // The home folder: the assistants' configuration files are read and written under it.
    std::filesystem::path home;
    // The library database and the visual-studio settings.
    std::filesystem::path dataFolder;
};

// The one rule both programs follow, so that they always open the same library.
// Without `home`: the home is $HOME, or the user database's entry when $HOME is
// unset or empty (the assistants whose files we write read $HOME too); the data
// folder is $XDG_DATA_HOME/Zorvane when that is an absolute path, else
// .local/share/Zorvane under the home. With `home` (the bridge's --home, a test's
// temporary home) that folder is the home and the data folder is
// .local/share/Zorvane under it, whatever the environment says.
Places resolvePlaces(const std::optional<std::filesystem::path>& home = std::nullopt);

}  // namespace zorv
