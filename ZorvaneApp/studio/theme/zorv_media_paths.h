#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv::ZorvMediaLoader {

// The folder of the application's images: the first share/zorvane found going up
// from the program's folder (prefix/share/zorvane when installed in prefix/bin;
// the build tree links build/share/zorvane to the source's resources/). Tests may
// set their own.
std::filesystem::path resourceRoot();
void setResourceRoot(std::optional<std::filesystem::path> root);

// The files an image named `name` may come from, in lookup order: Media/<name>.jpg,
// <name>.jpg, <name>.png, then the name itself as a path. The caller takes the
// first one that decodes as an image.
std::vector<std::filesystem::path> imageCandidates(std::string_view name);

// The About artwork's file.
std::filesystem::path appIconPreviewPath();

}  // namespace zorv::ZorvMediaLoader
