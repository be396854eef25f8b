#pragma once

#include <filesystem>

namespace zorv {

// The current user's home folder as the user database names it (never read from the
// environment); falls back to "/" when the user has no entry.
std::filesystem::path currentUserHome();

// `.local/share/Zorvane` under `home`: the library and the visual-studio settings.
std::filesystem::path studioDataFolder(const std::filesystem::path& home);

}  // namespace zorv
