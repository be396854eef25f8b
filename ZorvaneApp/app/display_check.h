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

// The one line to print when the session that DISPLAY or WAYLAND_DISPLAY names (or the
// platform asked for) cannot be reached.
std::string unreachableDisplayMessage(const std::function<const char*(const char*)>& getenv);

// Holds Qt's messages back while the application object is made. When the window
// system cannot be reached Qt prints several lines and aborts; instead `line` is
// printed and the process ends with status 2. release() (or the destructor) hands the
// held messages on to the handler that was there before.
class PlatformStartGuard {
public:
    explicit PlatformStartGuard(std::string line);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

    void release();

private:
    bool m_holding = true;
};

}  // namespace zorv::app
