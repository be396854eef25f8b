#include "fs/places.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace zorv {
namespace {

// The data folder's place below a data home, and the default data home below a home.
constexpr const char* kDataFolderName = "Zorvane";
constexpr const char* kDefaultDataHome = ".local/share";

// A variable that is set and not empty.
std::optional<std::filesystem::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') return std::nullopt;
    return std::filesystem::path(value);
}

// The home folder the user database names for the running user; "/" when the
// user has no entry.
std::filesystem::path userDatabaseHome() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr && result->pw_dir[0] != '\0') {
        return result->pw_dir;
    }
    return "/";
}

}  // namespace

Places resolvePlaces(const std::optional<std::filesystem::path>& home) {
    if (home) return {*home, *home / kDefaultDataHome / kDataFolderName};
    Places places;
    const auto environmentHome = environmentPath("HOME");
    places.home = environmentHome ? *environmentHome : userDatabaseHome();
    // A relative data home is not valid by the XDG rules and is ignored.
    const auto dataHome = environmentPath("XDG_DATA_HOME");
    places.dataFolder =
        (dataHome && dataHome->is_absolute() ? *dataHome : places.home / kDefaultDataHome) /
        kDataFolderName;
    return places;
}

}  // namespace zorv
