#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorv::app {

// The one line to print when no graphical session can be reached: neither DISPLAY nor
// WAYLAND_DISPLAY is set and no platform is asked for (-platform or QT_QPA_PLATFORM).
// None when the window can be tried. `getenv` reads the environment.
std::optional<std::string> missingDisplayMessage(
    const std::vector<std::string>& arguments,
    const std::function<const char*(const char*)>& getenv);

}  // namespace zorv::app
