/*
 * Looks for a reason to let Qt try a window, first in the environment and then in the arguments,
 * and gives the message only when it finds none.
 */
#include "display_check.h"

namespace zorv::app {
namespace {

constexpr const char* kMessage =
    "ZorvaneApp: no graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set (the batch "
    "options --capture-evidence DIR and --render-veyra-clips DIR need no display).";

// A variable set to an empty string counts as unset, so an empty DISPLAY alone still gives the
// message.
bool isSet(const std::function<const char*(const char*)>& getenv, const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

std::optional<std::string> missingDisplayMessage(
    const std::vector<std::string>& arguments,
    const std::function<const char*(const char*)>& getenv) {
    if (isSet(getenv, "DISPLAY") || isSet(getenv, "WAYLAND_DISPLAY") ||
        isSet(getenv, "QT_QPA_PLATFORM"))
        return std::nullopt;
    // Starts at 1 to skip the program path. rfind(..., 0) == 0 is a prefix test:
    // "-platform=offscreen" matches, "-platformx" does not.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-platform" || argument == "--platform" ||
            argument.rfind("-platform=", 0) == 0 || argument.rfind("--platform=", 0) == 0)
            return std::nullopt;
    }
    return std::string(kMessage);
}

}  // namespace zorv::app
