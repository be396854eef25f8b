#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "fs/file_descriptor.h"

namespace zorv::batch {

// A file made under a hidden temporary name beside its final one and moved into place
// only when whole, so an output is either the old file, the new one whole, or absent;
// dropped unplaced, the temporary is removed. The temporary keeps the final name's
// extension (an encoder picks its container by it) and is created exclusively with the
// mode any new file gets, so the placed file has the usual permissions.
class PendingFile {
public:
    // None when no file can be created beside `finalPath`.
    static std::optional<PendingFile> create(const std::filesystem::path& finalPath);

    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    ~PendingFile();

    const std::filesystem::path& path() const { return m_path; }

    // Writes all of `bytes` to the temporary; false on any failure.
    bool write(std::string_view bytes);

    // Flushes the temporary to disk and renames it to the final name; false when that
    // fails, and the temporary is then removed.
    bool place();

private:
    PendingFile(std::filesystem::path finalPath, std::filesystem::path path, FileDescriptor fd);
    // Closes the temporary, and removes it unless it was placed.
    void drop();

    std::filesystem::path m_final;
    std::filesystem::path m_path;
    FileDescriptor m_fd;
    bool m_done = false;  // placed, or removed: nothing left to clean up
};

}  // namespace zorv::batch
