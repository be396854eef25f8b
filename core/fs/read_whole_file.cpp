#include "fs/read_whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "fs/file_descriptor.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNotRegular = "not a regular file";
constexpr const char* kTooLarge = "file larger than its cap";

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

[[noreturn]] void refuse(const char* what, const fs::path& path, int error) {
    throw UnsuitableFileError(what, path, std::error_code(error, std::generic_category()));
}

// Reads from `fd` until its end, or until more than `maxBytes` came (then the
// bytes hold maxBytes + 1).
template <typename Bytes>
void readUntilEnd(int fd, const fs::path& path, Bytes& bytes, std::size_t maxBytes) {
    using Byte = typename Bytes::value_type;
    Byte chunk[1 << 16];
    while (bytes.size() <= maxBytes) {
        const std::size_t wanted = std::min(sizeof chunk, maxBytes + 1 - bytes.size());
        const ssize_t n = ::read(fd, chunk, wanted);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read file", path, errno);
        }
        if (n == 0) return;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}

// One reading loop for both kinds of byte container.
template <typename Bytes>
Bytes readInto(const fs::path& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) fail("cannot open file", path, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) fail("cannot inspect file", path, errno);
    if (S_ISDIR(info.st_mode)) fail("cannot read a folder", path, EISDIR);
    Bytes bytes;
    // Only a hint: the loop reads to the end whatever the size said.
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    readUntilEnd(file.get(), path, bytes, static_cast<std::size_t>(-1) - 1);
    return bytes;
}

}  // namespace

std::string readWholeFile(const fs::path& path) { return readInto<std::string>(path); }

std::vector<std::uint8_t> readWholeFileBytes(const fs::path& path) {
    return readInto<std::vector<std::uint8_t>>(path);
}

std::string readRegularFile(const fs::path& path, std::size_t maxBytes) {
    // Looked at before it is opened, so that no device is ever opened (opening
    // some has effects of its own); the open file is checked once more below.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) fail("cannot inspect file", path, errno);
    if (!S_ISREG(info.st_mode)) refuse(kNotRegular, path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) fail("cannot open file", path, errno);
    if (::fstat(file.get(), &info) != 0) fail("cannot inspect file", path, errno);
    if (!S_ISREG(info.st_mode)) refuse(kNotRegular, path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) refuse(kTooLarge, path, EFBIG);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    // The size was only a hint: a file that grows meanwhile is still cut at the cap.
    readUntilEnd(file.get(), path, bytes, maxBytes);
    if (bytes.size() > maxBytes) refuse(kTooLarge, path, EFBIG);
    return bytes;
}

}  // namespace zorv
