#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zorv::app {

// What the command line asks the application to do.
enum class LaunchMode { Normal, Capture, Clips };

struct LaunchOptions {
    LaunchMode mode = LaunchMode::Normal;
    std::string directory;  // the option's value exactly as given; empty for a normal start

    bool operator==(const LaunchOptions&) const = default;
};

// Scans the whole argument list (program path included) for the two batch options.
// Options are exact, whole arguments whose value is the next argument, whatever it
// looks like; the capture option wins over the clip option.
LaunchOptions parseLaunchOptions(const std::vector<std::string>& arguments);

// A path as given (the job's directory, an encoder's output): absolute against the
// current folder, cleaned, without a trailing separator, so a value such as "-x" or
// "pipe:" stays a plain path downstream; empty names the current folder. The bytes are
// kept as given: a name that is not valid UTF-8 names that very file.
std::filesystem::path absoluteCleanPath(const std::string& value);

// Called first thing in main(), before any Qt object exists. A batch run renders
// offscreen (no display needed, no window shown) and ends the process with the job's
// status; for a normal start it returns. Defined with the batch jobs (batch_launch.cpp).
void handleLaunchArguments(int argc, char** argv);

}  // namespace zorv::app
