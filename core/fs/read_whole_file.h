#pragma once

#include <cstddef>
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

// Thrown by readRegularFile when the path names something that is not a
// regular file (a folder, a device, a FIFO, a socket), or a file longer than
// the caller's cap.
class UnsuitableFileError : public std::filesystem::filesystem_error {
public:
    using std::filesystem::filesystem_error::filesystem_error;
};

// A small file such as a configuration file, following symbolic links, that
// can neither block nor run on: it is opened without waiting (a FIFO with no
// writer does not hold the caller), read only when it is a regular file, and
// refused once it holds more than `maxBytes`. Throws UnsuitableFileError for
// those refusals, std::filesystem::filesystem_error for the rest.
std::string readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace zorv
