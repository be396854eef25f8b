#include "theme/zorv_media_paths.h"

#include <mutex>
#include <string>
#include <system_error>

#include <unistd.h>

namespace zorv::ZorvMediaLoader {
namespace {

std::mutex g_rootMutex;
std::optional<std::filesystem::path> g_rootOverride;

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
    std::error_code error;
    const auto installed = executableFolder().parent_path() / "share" / "zorvane";
    if (std::filesystem::is_directory(installed, error)) return installed;
#ifdef ZORV_SOURCE_RESOURCES
    return std::filesystem::path(ZORV_SOURCE_RESOURCES);
#else
    return installed;
#endif
}

std::vector<std::filesystem::path> imageCandidates(std::string_view name) {
    const auto root = resourceRoot();
    const std::string base(name);
    return {root / "Media" / (base + ".jpg"), root / (base + ".jpg"), root / (base + ".png"),
            std::filesystem::path(base)};
}

std::filesystem::path appIconPreviewPath() { return resourceRoot() / "AppIconPreview.png"; }

}  // namespace zorv::ZorvMediaLoader
