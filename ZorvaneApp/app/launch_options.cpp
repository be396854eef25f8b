#include "launch_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QString resolveJobDirectory(const std::string& value) {
    // An empty value names the current folder; left empty, the job's files would land at
    // the filesystem root ("" + "/" + name).
    if (value.empty()) return QDir::cleanPath(QDir::currentPath());
    return QDir::cleanPath(QFileInfo(QFile::decodeName(value.c_str())).absoluteFilePath());
}

}  // namespace zorv::app
