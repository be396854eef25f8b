/*
 * Writes a file under a hidden temporary name and gives it the final name only when complete.
 * create() makes the temporary; its bytes come through write() or from another process using its
 * path; place() flushes, closes and renames it. m_done says there is nothing left to remove:
 * unless it is set, the destructor deletes the temporary, so giving up needs no cleanup by the
 * caller.
 */
#include "pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <utility>

namespace zorv::batch {
namespace {

constexpr const char* kMarker = ".partial-";
constexpr int kNameTries = 64;
constexpr int kSuffixLength = 6;
constexpr std::string_view kSuffixChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string randomSuffix() {
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixChars.size() - 1);
    std::string suffix;
    for (int i = 0; i < kSuffixLength; ++i) suffix += kSuffixChars[pick(generator)];
    return suffix;
}

}  // namespace

std::optional<PendingFile> PendingFile::create(const std::filesystem::path& finalPath) {
    const std::filesystem::path name = finalPath.filename();
    if (name.empty()) return std::nullopt;
    // Staying in the same folder keeps rename() within one file system, and the kept extension is
    // what ffmpeg picks its container from.
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        // ".clip.mp4.partial-Xy12Zq.mp4": hidden, beside the final file, same extension.
        const std::filesystem::path temporary =
            finalPath.parent_path() /
            ("." + name.string() + kMarker + randomSuffix() + name.extension().string());
        // 0666 less the umask: the mode a new file gets anyway.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return PendingFile(finalPath, temporary, FileDescriptor(fd));
        // Only a taken name is worth another try, and O_EXCL reports it as EEXIST instead of
        // opening the existing file. A missing folder, say, would fail the same way each time.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

PendingFile::PendingFile(std::filesystem::path finalPath, std::filesystem::path path,
                         FileDescriptor fd)
    : m_final(std::move(finalPath)), m_path(std::move(path)), m_fd(std::move(fd)) {}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : m_final(std::move(other.m_final)),
      m_path(std::move(other.m_path)),
      // The moved-from one owns no file any more.
      m_fd(std::move(other.m_fd)),
      m_done(std::exchange(other.m_done, true)) {}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
    // Without this check, drop() would delete the very file being kept.
    if (this == &other) return *this;
    drop();
    m_final = std::move(other.m_final);
    m_path = std::move(other.m_path);
    m_fd = std::move(other.m_fd);
    m_done = std::exchange(other.m_done, true);
    return *this;
}

PendingFile::~PendingFile() { drop(); }

void PendingFile::drop() {
    m_fd.reset();
    if (!m_done) ::unlink(m_path.c_str());
    m_done = true;
}

bool PendingFile::write(std::string_view bytes) {
    if (!m_fd.valid()) return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // Zero is treated as a failure, or the loop could spin without progress.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool PendingFile::place() {
    // The flush comes before the rename, so that after a crash the final name does not stand for
    // data that never reached the disk.
    if (m_done) return false;
    // The descriptor flushes what another process (an encoder) wrote to the file too.
    const bool flushed = m_fd.valid() && ::fsync(m_fd.get()) == 0;
    // Closed here, where its result counts: a failed close may lose what was written.
    const int fd = m_fd.release();
    const bool closed = fd >= 0 && ::close(fd) == 0;
    // rename() replaces an existing file in one step; when an earlier step fails it is not
    // reached, and the old file stays as it was.
    if (!flushed || !closed || ::rename(m_path.c_str(), m_final.c_str()) != 0) {
        ::unlink(m_path.c_str());
        m_done = true;
        return false;
    }
    m_done = true;
    return true;
}

}  // namespace zorv::batch
