#include "launch_options.h"

#include <algorithm>

namespace zorv::app {
namespace {

constexpr const char* kCaptureOption = "--capture-evidence";
constexpr const char* kClipsOption = "--render-veyra-clips";

// The first occurrence of `option` with a following argument; a trailing one is ignored
// and later occurrences are not looked at.
const std::string* valueOf(const std::vector<std::string>& arguments, const char* option) {
    auto it = std::find(arguments.begin(), arguments.end(), option);
    if (it == arguments.end() || std::next(it) == arguments.end()) return nullptr;
    return &*std::next(it);
}

}  // namespace

LaunchOptions parseLaunchOptions(const std::vector<std::string>& arguments) {
    if (const std::string* dir = valueOf(arguments, kCaptureOption))
        return {LaunchMode::Capture, *dir};
    if (const std::string* dir = valueOf(arguments, kClipsOption)) return {LaunchMode::Clips, *dir};
    return {};
}

std::filesystem::path absoluteCleanPath(const std::string& value) {
    // An empty value names the current folder; left empty, the job's files would land at
    // the filesystem root ("" + "/" + name). No Qt string on the way: decoding the bytes
    // would turn a name that is not UTF-8 into another folder's.
    std::error_code ec;
    const std::filesystem::path absolute =
        value.empty() ? std::filesystem::current_path(ec) : std::filesystem::absolute(value, ec);
    std::string clean = (ec ? std::filesystem::path(value) : absolute).lexically_normal().string();
    while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    return clean;
}

}  // namespace zorv::app
