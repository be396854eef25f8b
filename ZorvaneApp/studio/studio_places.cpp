#include "studio_places.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace zorv {

std::filesystem::path currentUserHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr && result->pw_dir[0] != '\0') {
        return result->pw_dir;
    }
    return "/";
}

std::filesystem::path studioDataFolder(const std::filesystem::path& home) {
    return home / ".local" / "share" / "Zorvane";
}

}  // namespace zorv
