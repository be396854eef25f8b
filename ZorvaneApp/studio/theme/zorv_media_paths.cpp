#include "theme/zorv_media_paths.h"

#include <mutex>
#include <string>
#include <system_error>

#include <unistd.h>

namespace zorv::ZorvMediaLoader {
namespace {

std::mutex g_rootMutex;
std::optional<std::filesystem::path> g_rootOverride;

// How many folders above the program's own are searched: the installed program
// sits in prefix/bin, the built ones up to two folders below the build folder.
constexpr int kFoldersSearched = 4;

std::filesystem::path executableFolder() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

void setResourceRoot(std::optional<std::filesystem::path> root) {
    std::lock_guard lock(g_rootMutex);
    g_rootOverride = std::move(root);
}

std::filesystem::path resourceRoot() {
    {
        std::lock_guard lock(g_rootMutex);
        if (g_rootOverride) return *g_rootOverride;
    }
    const std::filesystem::path start = executableFolder();
    std::filesystem::path folder = start;
    for (int i = 0; i < kFoldersSearched && folder.has_parent_path(); ++i) {
        folder = folder.parent_path();
        std::error_code error;
        const auto candidate = folder / "share" / "zorvane";
        if (std::filesystem::is_directory(candidate, error)) return candidate;
    }
    return start.parent_path() / "share" / "zorvane";
}

std::vector<std::filesystem::path> imageCandidates(std::string_view name) {
    const auto root = resourceRoot();
    const std::string base(name);
    return {root / "Media" / (base + ".jpg"), root / (base + ".jpg"), root / (base + ".png"),
            std::filesystem::path(base)};
}

std::filesystem::path appIconPreviewPath() { return resourceRoot() / "AppIconPreview.png"; }

}  // namespace zorv::ZorvMediaLoader
