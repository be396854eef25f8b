#pragma once

#include <filesystem>
#include <optional>

#include "fs/places.h"

namespace zorv {

// The studio's home and data folder: the core's rule, the same the bridge follows,
// so the application and ZorvaneMCP always open the same library. `home` (a test's
// temporary home) replaces the user's home and its data folder.
Places studioPlaces(const std::optional<std::filesystem::path>& home = std::nullopt);

// The running user's home folder: $HOME, else the user database's entry.
std::filesystem::path currentUserHome();

}  // namespace zorv
