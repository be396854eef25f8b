/*
 * Checks how the assistants are connected to the bridge, first by calling the setup code with
 * string streams and then by running the built program. Tests that write configuration do so in a
 * temporary home, which keeps the user's real files out of reach. What setup wrote is confirmed
 * from the status report or by reading the files themselves. Successes are expected on standard
 * output and failures on standard error.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "assistants/zorvane_mcp_auto_configurator.h"
#include "setup_command.h"
#include "status_command.h"
#include "support/child_process.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
using nlohmann::json;
using zorv::ZorvAIAgentKind;
using zorv::bridge::BridgeOptions;
using zorv::testing_support::TempHome;

namespace {

// The in-process tests pass this same path to setup and to status; none of them creates a file
// there.
constexpr const char* kCommand = "/opt/zorvane/bin/ZorvaneMCP";

// With the defaults, no name is given and the flag for all is off, which setup treats as a request
// for all four assistants.
BridgeOptions setupOptions(const fs::path& home, std::optional<std::string> agent = std::nullopt,
                           bool all = false) {
    BridgeOptions options;
    options.command = BridgeOptions::Command::setup;
    options.homeFolder = home;
    options.agentName = std::move(agent);
    options.allAgents = all;
    return options;
}

struct SetupRun {
    int status;
    std::string out;
    // Left empty by runProgram, so it says something only after an in-process run.
    std::string err;
};

SetupRun runSetup(const BridgeOptions& options) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = zorv::bridge::runSetup(options, kCommand, out, err);
    // The bridge's function is called by its full name above because this helper shares that name.
    return {status, out.str(), err.str()};
}

TEST(SetupCommand, ChoosesOneAssistantOnlyByItsExactName) {
    struct Case {
        std::optional<std::string> agent;
        bool all;
        std::size_t count;
    };
    // The flag for all wins over a name, as {"opencode", true} gives 4. A name in the wrong case
    // matches nothing and falls back to all four instead of failing.
    const Case cases[] = {
        {std::nullopt, false, 4}, {"opencode", false, 1},     {"opencode", true, 4},
        {"Codex", false, 4},      {"chatgptcodex", false, 4}, {"chatgptCodex", false, 1},
    };
    for (const Case& c : cases) {
        TempHome home;
        const auto chosen =
            zorv::bridge::chosenAssistants(setupOptions(home.path(), c.agent, c.all));
        EXPECT_EQ(chosen.size(), c.count) << c.agent.value_or("(none)");
    }
}

TEST(SetupCommand, ConnectsEveryAssistantAndStatusAgrees) {
    TempHome home;
    // The home is empty, so there is nothing to back up and the lines carry no backup note.
    const SetupRun first = runSetup(setupOptions(home.path(), std::nullopt, true));
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out,
              "[OK] Google Antigravity connected\n"
              "[OK] Claude Desktop & Claude Code connected\n"
              "[OK] ChatGPT Codex connected\n"
              "[OK] OpenCode connected\n");
    EXPECT_TRUE(first.err.empty());

    // The files from the first run now exist, so each one is copied before it is rewritten and its
    // line names the copy. This run leaves out the flag for all and still reaches the same four.
    const SetupRun second = runSetup(setupOptions(home.path()));
    EXPECT_EQ(second.out,
              "[OK] Google Antigravity connected (backup: mcp_config.json.bak)\n"
              "[OK] Claude Desktop & Claude Code connected (backup: .claude.json.bak)\n"
              "[OK] ChatGPT Codex connected (backup: config.toml.bak)\n"
              "[OK] OpenCode connected (backup: opencode.json.bak)\n");

    BridgeOptions statusOptions;
    statusOptions.homeFolder = home.path();
    // Status is asked about the same command that setup wrote.
    const json report = json::parse(zorv::bridge::statusReport(statusOptions, kCommand));
    for (const json& agent : report["agents"])
        EXPECT_EQ(agent["connected"], true) << agent["agent"];
}

TEST(SetupCommand, BacksUpBothClaudeFilesWhenDesktopIsInstalled) {
    TempHome home;
    // Both files exist before the run, so both are backed up, and the single line for this
    // assistant lists the two copies.
    home.write(".claude.json", "{}");
    home.write(".config/Claude/claude_desktop_config.json", "{}");
    const SetupRun run = runSetup(setupOptions(home.path(), "claudeDesktopAndCode"));
    EXPECT_EQ(run.out,
              "[OK] Claude Desktop & Claude Code connected (backup: .claude.json.bak, "
              "claude_desktop_config.json.bak)\n");
}

TEST(SetupCommand, OneFailureIsReportedAndTheOthersStillConnect) {
    TempHome home;
    // This is valid JSON, but an array at the top has no place for a named server entry.
    home.write(".claude.json", "[1]");
    const SetupRun run = runSetup(setupOptions(home.path()));
    // One failure is enough for status 1, even though the other three connected.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "[OK] Google Antigravity connected\n"
              "[OK] ChatGPT Codex connected\n"
              "[OK] OpenCode connected\n");
    EXPECT_EQ(run.err,
              "[ERROR] Claude Desktop & Claude Code: No se pudo leer el archivo de configuración "
              ".claude.json.\n");
    // A file that could not be understood must keep its content and not be replaced by a fresh
    // one.
    EXPECT_EQ(zorv::testing_support::readFile(home.path() / ".claude.json"), "[1]");
}

TEST(SetupCommand, FileSystemFailureIsReportedWithItsMessage) {
    TempHome home;
    // A regular file holds the folder's name, so config.toml cannot be written beneath it.
    home.write(".codex", "a file where the folder should be");
    const SetupRun run = runSetup(setupOptions(home.path(), "chatgptCodex"));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.empty());
    // The text after this prefix comes from the file system failure, so the test fixes only the
    // prefix and the final line break.
    EXPECT_EQ(run.err.rfind("[ERROR] ChatGPT Codex: ", 0), 0u);
    EXPECT_EQ(run.err.back(), '\n');
}

// The built program: its exit status and what it wrote on standard output.
SetupRun runProgram(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {ZORVANE_MCP_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto run = zorv::testing_support::runProgram(command);
    // Standard error is not passed on, so callers can judge only the status and the standard
    // output.
    return {run.exitStatus, run.out, ""};
}

TEST(SetupCommand, ProgramSetsUpEveryAssistantAndReportsThemConnected) {
    TempHome home;
    const SetupRun setup = runProgram({"setup", "--all", "--home", home.path().string()});
    EXPECT_EQ(setup.status, 0);
    // One line for each assistant.
    EXPECT_EQ(std::count(setup.out.begin(), setup.out.end(), '\n'), 4) << setup.out;

    // Each entry names the bridge the program resolved for itself.
    const std::string bridge = zorv::ZorvaneMCPAutoConfigurator::resolveMCPExecutablePath(
        zorv::ZorvaneMCPAutoConfigurator::canonicalAppExecutablePath,
        fs::canonical(ZORVANE_MCP_PATH));
    const json claude = json::parse(zorv::testing_support::readFile(home.path() / ".claude.json"));
    // The empty args list is part of the expected entry, so leaving it out would fail the
    // comparison.
    EXPECT_EQ(claude["mcpServers"]["zorvane"],
              (json{{"command", bridge}, {"args", json::array()}}));
    const json openCode = json::parse(
        zorv::testing_support::readFile(home.path() / ".config/opencode/opencode.json"));
    // OpenCode's entry holds the command as a list, where Claude's has a string with separate
    // args.
    EXPECT_EQ(openCode["mcp"]["zorvane"]["command"], json::array({bridge}));
    // The TOML file is searched as text, so this shows that the path is present but not under
    // which key.
    EXPECT_NE(zorv::testing_support::readFile(home.path() / ".codex/config.toml").find(bridge),
              std::string::npos);

    // A second process shares nothing with the first but the files in this home, so it proves that
    // the setup reached the disk.
    const SetupRun status = runProgram({"status", "--home", home.path().string()});
    EXPECT_EQ(status.status, 0);
    const json report = json::parse(status.out);
    // Without this stop, an empty list would let the loop below pass without checking anything.
    ASSERT_EQ(report["agents"].size(), 4u);
    for (const json& agent : report["agents"])
        EXPECT_EQ(agent["connected"], true) << agent["agent"];
    EXPECT_EQ(report["books"].size(), 2u);
}

#ifdef ZORV_APP_PATH
// The desktop program of the build writes the bridge built beside it: the path it
// resolves names this build's ZorvaneMCP, an executable file.
TEST(SetupCommand, TheBuiltDesktopProgramFindsTheBuiltBridge) {
    namespace cfg = zorv::ZorvaneMCPAutoConfigurator;
    const std::string bridge = cfg::resolveMCPExecutablePath(cfg::canonicalAppExecutablePath,
                                                             fs::canonical(ZORV_APP_PATH));
    EXPECT_EQ(fs::path(bridge).parent_path(), fs::canonical(ZORV_APP_PATH).parent_path());
    // Must come before the canonical call below, which throws when the path does not exist.
    ASSERT_TRUE(fs::is_regular_file(bridge)) << bridge;
    // Both sides are made canonical, so a symbolic link on either path does not matter.
    EXPECT_EQ(fs::canonical(bridge), fs::canonical(ZORVANE_MCP_PATH));
    EXPECT_EQ(::access(bridge.c_str(), X_OK), 0);
}
#endif

}  // namespace
