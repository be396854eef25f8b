#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv::ZorvMediaLoader {

// The folder of the application's images: share/zorvane under the nearest of
// the executable folder's ancestors that has one. Installed, that is the
// prefix (bin/../share/zorvane); in a build tree it is the build folder, where
// the images are rendered to, whatever subfolder the program was built in.
// Tests may set their own.
std::filesystem::path resourceRoot();
void setResourceRoot(std::optional<std::filesystem::path> root);

// resourceRoot() for a program in `executableFolder`; when no ancestor has
// share/zorvane, the installed place (its parent's share/zorvane).
std::filesystem::path resourceRootFor(const std::filesystem::path& executableFolder);

// The files an image named `name` may come from, in lookup order: Media/<name>.jpg,
// <name>.jpg, <name>.png, then the name itself as a path. The caller takes the
// first one that decodes as an image.
std::vector<std::filesystem::path> imageCandidates(std::string_view name);

// The About artwork's file.
std::filesystem::path appIconPreviewPath();

}  // namespace zorv::ZorvMediaLoader
