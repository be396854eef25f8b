#include "fs/owner_only.h"

namespace zorv {

void restrictToOwnerReadWrite(const std::filesystem::path& url) {
    namespace fs = std::filesystem;
    fs::permissions(url, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
}

}  // namespace zorv
