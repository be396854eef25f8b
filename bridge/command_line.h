#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge_options.h"
#include "fs/places.h"

namespace zorv::bridge {

// Whether any argument equals `word` exactly (whole element, case-sensitive).
bool containsArgument(std::string_view word, const std::vector<std::string>& arguments);

// The element after the first one equal to `flag`, whatever it is; none when
// the flag is absent or stands last.
std::optional<std::string> argumentValue(std::string_view flag,
                                         const std::vector<std::string>& arguments);

// The six-line usage text; its last line ends in a newline too, so a shell
// prompt never lands on it.
std::string usageText();

// The error line written when --db names a place outside the allowed roots.
inline constexpr std::string_view kPathRejectedLine =
    "Error: path rejected outside authorized container.\n";

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitPathRejected = 2;

// Reads the argument list against the running user's places (resolvePlaces(),
// used when --home is absent): the home folder, the data folder, the allowed
// roots, the --db location and the command. None when the --db value is refused.
std::optional<BridgeOptions> parseCommandLine(const std::vector<std::string>& arguments,
                                              const Places& user);
// The same for a user whose home is `userHome`, with the default data folder.
std::optional<BridgeOptions> parseCommandLine(const std::vector<std::string>& arguments,
                                              const std::filesystem::path& userHome);

// The whole program after the process entry: parses, then runs the chosen
// command over the given streams, and gives the exit status.
int runCommandLine(const std::vector<std::string>& arguments, const Places& user, std::istream& in,
                   std::ostream& out, std::ostream& err);
int runCommandLine(const std::vector<std::string>& arguments, const std::filesystem::path& userHome,
                   std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace zorv::bridge
