#include "fs/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace zorv {
namespace {

namespace fs = std::filesystem;

// The same bound on link chains as the kernel's.
constexpr int kMaxLinkHops = 40;
constexpr std::size_t kLongestNameKept = 200;

[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Follows symbolic links from `path` to the path of the file they finally name
// (which need not exist yet).
fs::path finalTarget(const fs::path& path) {
    fs::path current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(current, error);
        if (error || !fs::is_symlink(status)) return current;
        const fs::path next = fs::read_symlink(current, error);
        if (error) fail("cannot read symbolic link", current, error.value());
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    fail("too many levels of symbolic links", path, ELOOP);
}

// A temporary file that is removed unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const fs::path& target) {
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
        // A shortened name keeps the temporary's name within the system's limit.
        const std::string name = target.filename().string().substr(0, kLongestNameKept);
        std::string pattern = (folder / ("." + name + ".tmp-XXXXXX")).string();
        // mkostemp opens with O_CREAT | O_EXCL and mode 0600.
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd < 0) fail("cannot create temporary file", target, errno);
        m_path = pattern;
        // Keep it owner-only even under an unusual umask, before any byte.
        if (::fchmod(m_fd, S_IRUSR | S_IWUSR) != 0) {
            const int error = errno;
            ::close(m_fd);
            ::unlink(m_path.c_str());
            fail("cannot restrict temporary file", m_path, error);
        }
    }
    ~TemporaryFile() {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_placed) ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                fail("cannot write temporary file", m_path, errno);
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    void flushAndClose() {
        if (::fsync(m_fd) != 0) fail("cannot flush temporary file", m_path, errno);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) fail("cannot close temporary file", m_path, errno);
    }

    void renameOver(const fs::path& target) {
        if (::rename(m_path.c_str(), target.c_str()) != 0)
            fail("cannot replace file", target, errno);
        m_placed = true;
    }

private:
    int m_fd = -1;
    fs::path m_path;
    bool m_placed = false;
};

// Makes the rename itself durable; a folder that cannot be synced changes nothing
// about the file, which is already in place.
void syncFolder(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void writeFileAtomically(const fs::path& path, std::string_view bytes) {
    const fs::path target = finalTarget(path);
    // Only a regular file is ever replaced: renaming over a device, a FIFO or
    // a socket that a link leads to would destroy it (as root, a link to
    // /dev/null would replace the system's own).
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) fail("cannot replace a folder", target, EISDIR);
        fail("cannot replace something that is not a regular file", target, EINVAL);
    }
    TemporaryFile temporary(target);
    temporary.write(bytes);
    temporary.flushAndClose();
    temporary.renameOver(target);
    syncFolder(target);
}

}  // namespace zorv
