#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace zorv {

// Decides whether a path handed in from outside lies inside one of a few
// allowed folders, once the path and the folders are canonical and their links
// resolved. Keeps no state; safe on any thread.
namespace SafePathValidator {

// The path's canonical, link-resolved location when it is (or lies inside) one
// of `withinAllowedRoots`, tried in order; none otherwise. Refuses empty text,
// NUL characters and any ".." component outright. Never throws.
std::optional<std::filesystem::path> validatePath(
    std::string_view path, const std::vector<std::filesystem::path>& withinAllowedRoots);

// `path` made absolute against the current folder, "." and repeated separators
// removed and every symbolic link of its existing part resolved (a missing tail
// is kept as written). None when the links loop or the current folder is gone.
std::optional<std::filesystem::path> resolvedLocation(const std::filesystem::path& path);

}  // namespace SafePathValidator
}  // namespace zorv
