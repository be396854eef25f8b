#pragma once

#include <filesystem>

namespace zorv {

// Makes an existing file readable and writable by its owner alone (mode 0600),
// leaving its content, owner and dates as they are. A symbolic link is
// followed; what it finally names is changed only when it is a regular file
// owned by the running user, so no device, FIFO, socket, folder or other
// user's file ever has its mode changed. Throws
// std::filesystem::filesystem_error (a missing file, anything else refused).
void restrictToOwnerReadWrite(const std::filesystem::path& url);

// Makes a folder of the running user's that others may enter or list
// owner-only (mode 0700), following symbolic links. A folder of another user
// is left as it is. Throws std::filesystem::filesystem_error (a missing
// folder, something else in its place).
void restrictFolderToOwner(const std::filesystem::path& folder);

// Creates `folder` and every missing folder above it with mode 0700, so that
// what is kept there never sits in a folder others can list; folders that exist
// already are left as they are. Throws std::filesystem::filesystem_error (a
// folder that cannot be made, something else in the folder's place).
void createFoldersOwnerOnly(const std::filesystem::path& folder);

// The data folder's own rule, for both programs: a data folder left open to
// others by an older run or by hand is made owner-only; a missing one, or one
// that cannot be changed, is left to the library's own opening.
void restrictDataFolderToOwner(const std::filesystem::path& folder) noexcept;

}  // namespace zorv
