#include "fs/read_whole_file.h"

#include "fs/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zorv {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// One reading loop for both kinds of byte container.
template <typename Bytes>
Bytes readInto(const fs::path& path) {
    using Byte = typename Bytes::value_type;
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) fail("cannot open file", path, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) fail("cannot inspect file", path, errno);
    if (S_ISDIR(info.st_mode)) fail("cannot read a folder", path, EISDIR);
    Bytes bytes;
    // Only a hint: the loop reads to the end whatever the size said.
    if (S_ISREG(info.st_mode) && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    Byte chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read file", path, errno);
        }
        if (n == 0) return bytes;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}

}  // namespace

std::string readWholeFile(const fs::path& path) { return readInto<std::string>(path); }

std::vector<std::uint8_t> readWholeFileBytes(const fs::path& path) {
    return readInto<std::vector<std::uint8_t>>(path);
}

}  // namespace zorv
