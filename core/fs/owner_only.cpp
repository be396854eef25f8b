#include "fs/owner_only.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "fs/file_descriptor.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
constexpr mode_t kOwnerOnlyFolder = S_IRWXU;
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

}  // namespace

void restrictToOwnerReadWrite(const fs::path& url) {
    // A path-only descriptor opens nothing (no device is woken, no FIFO waits)
    // and pins the file that is checked, so the change below cannot land on
    // something swapped in after the check.
    const FileDescriptor file(::open(url.c_str(), O_PATH | O_CLOEXEC));
    if (file.get() < 0) fail("cannot restrict file", url, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) fail("cannot inspect file", url, errno);
    if (!S_ISREG(info.st_mode))
        fail("not a regular file", url, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    if (info.st_uid != ::geteuid()) fail("file of another user", url, EPERM);
    // A path-only descriptor takes no fchmod; its /proc name reaches the same file.
    const std::string pinned = "/proc/self/fd/" + std::to_string(file.get());
    if (::chmod(pinned.c_str(), kOwnerReadWrite) == 0) return;
    if (errno != ENOENT) fail("cannot restrict file", url, errno);
    // Without /proc: the file itself, opened without waiting, if it is still
    // the one checked.
    const FileDescriptor opened(::open(url.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat now {};
    if (opened.get() < 0 || ::fstat(opened.get(), &now) != 0)
        fail("cannot restrict file", url, errno);
    if (now.st_ino != info.st_ino || now.st_dev != info.st_dev)
        fail("file replaced meanwhile", url, EAGAIN);
    if (::fchmod(opened.get(), kOwnerReadWrite) != 0) fail("cannot restrict file", url, errno);
}

void restrictFolderToOwner(const fs::path& folder) {
    const FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.get() < 0) fail("cannot open folder", folder, errno);
    struct stat info {};
    if (::fstat(opened.get(), &info) != 0) fail("cannot inspect folder", folder, errno);
    if (info.st_uid != ::geteuid() || (info.st_mode & kOthersBits) == 0) return;
    if (::fchmod(opened.get(), kOwnerOnlyFolder) != 0)
        fail("cannot restrict folder", folder, errno);
}

void createFoldersOwnerOnly(const fs::path& folder) {
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        std::error_code ec;
        if (fs::exists(p, ec)) break;
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), kOwnerOnlyFolder) != 0 && errno != EEXIST)
            fail("create_directories", *it, errno);
    }
    if (!fs::is_directory(folder)) fail("create_directories", folder, ENOTDIR);
}

void restrictDataFolderToOwner(const fs::path& folder) noexcept {
    try {
        std::error_code error;
        if (fs::is_directory(folder, error)) restrictFolderToOwner(folder);
    } catch (const std::exception&) {
        // Only the folder's mode depends on it; the library opens all the same.
    }
}

}  // namespace zorv
