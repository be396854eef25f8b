#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zorv {

// The whole file, following symbolic links, read through to its end (a file
// that grows or lies about its size is still read whole). Throws
// std::filesystem::filesystem_error naming the step that failed (a folder in
// its place, no permission, a read error).
std::string readWholeFile(const std::filesystem::path& path);

// The same bytes, for callers that work on raw octets.
std::vector<std::uint8_t> readWholeFileBytes(const std::filesystem::path& path);

}  // namespace zorv
