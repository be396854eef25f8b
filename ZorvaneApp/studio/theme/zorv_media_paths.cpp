/*
 * Finds the folder the application's images are read from and builds image paths under it. A root
 * set by setResourceRoot wins; otherwise each call searches upwards from the running executable's
 * folder.
 */
#include "theme/zorv_media_paths.h"

#include <unistd.h>

#include <mutex>
#include <string>
#include <system_error>

namespace zorv::ZorvMediaLoader {
namespace {

// Deep enough for every program of the build tree (build/bin, build/tests/studio,
// build/tools/room_preview), shallow enough never to wander far from it.
constexpr int kAncestorsSearched = 3;

// Guards g_rootOverride, which is read and written only under this lock.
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
        // The override is copied out under the lock, which is released before the directory
        // search.
        std::lock_guard lock(g_rootMutex);
        if (g_rootOverride) return *g_rootOverride;
    }
    return resourceRootFor(executableFolder());
}

std::filesystem::path resourceRootFor(const std::filesystem::path& executableFolder) {
    const auto installed = executableFolder.parent_path() / "share" / "zorvane";
    auto ancestor = executableFolder;
    // From /w/build/tests/studio this tries /w/build/tests, then /w/build, then /w. At "/"
    // has_relative_path() is false, so the climb stops early; an empty folder skips the loop and
    // yields the relative path share/zorvane.
    for (int i = 0; i < kAncestorsSearched && ancestor.has_relative_path(); ++i) {
        ancestor = ancestor.parent_path();
        const auto candidate = ancestor / "share" / "zorvane";
        std::error_code error;
        // The error_code overload returns false instead of throwing, so an unreadable candidate is
        // passed over.
        if (std::filesystem::is_directory(candidate, error)) return candidate;
    }
    return installed;
}

std::vector<std::filesystem::path> imageCandidates(std::string_view name) {
    const auto root = resourceRoot();
    const std::string base(name);
    return {root / "Media" / (base + ".jpg"), root / (base + ".jpg"), root / (base + ".png"),
            std::filesystem::path(base)};
}

std::filesystem::path appIconPreviewPath() { return resourceRoot() / "AppIconPreview.png"; }

}  // namespace zorv::ZorvMediaLoader
