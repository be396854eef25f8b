#pragma once

#include <filesystem>

namespace zorv {

// Makes an existing file readable and writable by its owner alone (mode 0600),
// leaving its content, owner and dates as they are. Throws
// std::filesystem::filesystem_error unchanged (a missing file, another owner).
void restrictToOwnerReadWrite(const std::filesystem::path& url);

}  // namespace zorv
