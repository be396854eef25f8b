/*
 * Turns the argument list into one BridgeOptions value and runs the single command it names.
 * Parsing settles the home folder first, then the allowed roots built from it, then the database
 * location checked against those roots, and the command last. runCommandLine passes the result to
 * the status, setup or serving code, or prints the usage itself, and returns the exit status. The
 * overloads that take a home path resolve it to Places and forward.
 */
#include "command_line.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "mcp/safe_path_validator.h"
#include "mcp/zorvane_mcp_service.h"
#include "setup_command.h"
#include "status_command.h"
#include "stdio_service.h"

namespace zorv::bridge {
namespace {

// A relative value is joined to the current directory, so "data" under /tmp becomes /tmp/data. The
// folder needn't exist, and if the conversion fails the value is kept as typed.
std::filesystem::path asFolder(const std::string& value) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(value), error);
    return error ? std::filesystem::path(value) : folder;
}

void writeWhole(std::ostream& stream, std::string_view text) {
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    stream.flush();
}

}  // namespace

bool containsArgument(std::string_view word, const std::vector<std::string>& arguments) {
    return std::find(arguments.begin(), arguments.end(), word) != arguments.end();
}

std::optional<std::string> argumentValue(std::string_view flag,
                                         const std::vector<std::string>& arguments) {
    const auto found = std::find(arguments.begin(), arguments.end(), flag);
    // A flag in last place counts as absent: "setup --agent" yields no agent name, and a closing
    // "--db" leaves the default location in force.
    if (found == arguments.end() || std::next(found) == arguments.end()) return std::nullopt;
    return *std::next(found);
}

std::string usageText() {
    return std::string("ZorvaneMCP v") + ZorvaneMCPService::serverVersion +
           " (Zorvane Fail-Closed Read-Only Local Bridge)\n"
           "Usage:\n"
           "  ZorvaneMCP                       Start JSON-RPC 2.0 local service\n"
           "  ZorvaneMCP status [--home DIR]   Show the library's books and connected AI "
           "assistants as JSON\n"
           "  ZorvaneMCP setup --all           Connect Antigravity, Claude Desktop/Code, Codex, "
           "and OpenCode (.bak)\n"
           "  ZorvaneMCP setup --agent NAME    Connect a single assistant\n";
}

std::optional<BridgeOptions> parseCommandLine(const std::vector<std::string>& arguments,
                                              const Places& user) {
    BridgeOptions options;
    options.arguments = arguments;
    // --home replaces the whole of the user's places, data folder included.
    const auto home = argumentValue("--home", arguments);
    const Places places = home ? resolvePlaces(asFolder(*home)) : user;
    options.homeFolder = places.home;
    options.dataFolder = places.dataFolder;
    // Must be filled before --db is read, because the validator judges the location against these
    // roots. With --home they follow the given folder, not the running user's.
    options.allowedRoots = {places.dataFolder, options.homeFolder / "Documents",
                            options.homeFolder};

    if (const auto database = argumentValue("--db", arguments)) {
        options.databaseLocation = SafePathValidator::validatePath(*database, options.allowedRoots);
        // A refused location stops the whole parse, so the program never falls back to the default
        // library when another was asked for.
        if (!options.databaseLocation) return std::nullopt;
    }

    // The words are looked for anywhere in the list, and the order of these tests decides between
    // them: "setup --help" runs setup, and "status setup" runs status. With none of them present
    // the program serves.
    if (containsArgument("status", arguments)) {
        options.command = BridgeOptions::Command::status;
    } else if (containsArgument("setup", arguments)) {
        options.command = BridgeOptions::Command::setup;
    } else if (containsArgument("--help", arguments) || containsArgument("-h", arguments)) {
        options.command = BridgeOptions::Command::help;
    } else {
        options.command = BridgeOptions::Command::serve;
    }
    options.agentName = argumentValue("--agent", arguments);
    options.allAgents = containsArgument("--all", arguments);
    return options;
}

std::optional<BridgeOptions> parseCommandLine(const std::vector<std::string>& arguments,
                                              const std::filesystem::path& userHome) {
    return parseCommandLine(arguments, resolvePlaces(userHome));
}

int runCommandLine(const std::vector<std::string>& arguments, const std::filesystem::path& userHome,
                   std::istream& in, std::ostream& out, std::ostream& err) {
    return runCommandLine(arguments, resolvePlaces(userHome), in, out, err);
}

int runCommandLine(const std::vector<std::string>& arguments, const Places& user, std::istream& in,
                   std::ostream& out, std::ostream& err) {
    const auto options = parseCommandLine(arguments, user);
    if (!options) {
        writeWhole(err, kPathRejectedLine);
        return kExitPathRejected;
    }
    switch (options->command) {
        case BridgeOptions::Command::status:
            return runStatusCommand(*options, out, err);
        case BridgeOptions::Command::setup:
            return runSetupCommand(*options, out, err);
        case BridgeOptions::Command::help:
            // The usage goes to the error stream, which leaves out empty, yet the exit status is
            // still success.
            writeWhole(err, usageText());
            return kExitOk;
        case BridgeOptions::Command::serve:
            return runStdioService(*options, in, out, err);
    }
    // Each case above returns, so this is reached only by a value outside the enum.
    return kExitOk;
}

}  // namespace zorv::bridge
