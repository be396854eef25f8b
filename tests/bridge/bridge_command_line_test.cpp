/*
 * Checks the bridge's command line from parsing to running: which command is chosen, how the home
 * folder, allowed roots and database location are built, which database paths are refused, and
 * what each outcome prints. parseCommandLine returns an empty result for a refused path, and
 * runCommandLine turns that into exit status 2 and a fixed error text. The fixture gives each test
 * two temporary homes and makes the second one the current folder, so a relative path resolves to
 * a different place than the user's home.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
using namespace zorv::bridge;
using Command = BridgeOptions::Command;

namespace {

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_user.path() / "Documents");
        fs::create_directories(m_other.path() / "Documents");
        // Two links inside the home with different fates: this one leads out of it and must be
        // refused, while the next stays inside and is accepted. The target of the second is never
        // created, so resolving it has to work for a file that does not exist.
        fs::create_directory_symlink("/etc", m_user.path() / "etc-link");
        fs::create_symlink(m_user.path() / "Documents/real.sqlite",
                           m_user.path() / "db-link.sqlite");
        m_previous = fs::current_path();
        fs::current_path(m_other.path());
    }
    // Runs before the members are destroyed, so the process has left m_other by the time that
    // folder goes away.
    void TearDown() override { fs::current_path(m_previous); }

    zorv::testing_support::TempHome m_user;   // the user's own home
    zorv::testing_support::TempHome m_other;  // the current folder and a --home target
    fs::path m_previous;
};

TEST_F(CommandLineTest, DispatchesOnCommandWordsWhereverTheyStand) {
    struct Case {
        std::vector<std::string> arguments;
        Command command;
    };
    // Precedence is status, then setup, then help, then serve, whatever the order of the words.
    // Matching is whole-word and case-sensitive, and a word counts even as an option's value, as
    // in "--home status".
    const Case cases[] = {
        {{}, Command::serve},
        {{"status"}, Command::status},
        {{"--home", "status"}, Command::status},
        {{"setup", "status"}, Command::status},
        {{"--help", "setup"}, Command::setup},
        {{"--help"}, Command::help},
        {{"-h"}, Command::help},
        {{"--HELP"}, Command::serve},
        {{"help"}, Command::serve},
        {{"statuses", "whatever"}, Command::serve},
        {{"--db"}, Command::serve},
    };
    for (const auto& c : cases) {
        const auto options = parseCommandLine(c.arguments, m_user.path());
        ASSERT_TRUE(options.has_value());
        EXPECT_EQ(options->command, c.command) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(options->arguments, c.arguments);
    }
}

TEST_F(CommandLineTest, BuildsHomeRootsAndDatabaseLocation) {
    const fs::path user = m_user.path();
    const fs::path other = m_other.path();
    struct Case {
        std::vector<std::string> arguments;
        fs::path home;
        std::optional<fs::path> database;  // none: no --db location
    };
    // Relative values resolve against the current folder, here `other`, not against the user's
    // home. Blanks around a database path are trimmed, links are resolved, and a --db with nothing
    // after it counts as absent.
    const Case cases[] = {
        {{}, user, std::nullopt},
        {{"--home", "status"}, other / "status", std::nullopt},
        {{"--home", other.string()}, other, std::nullopt},
        {{"--db"}, user, std::nullopt},
        {{"--db", (user / "Documents/lib.sqlite").string()}, user, user / "Documents/lib.sqlite"},
        {{"--db", "  " + (user / "lib.sqlite").string() + " \t"}, user, user / "lib.sqlite"},
        {{"--home", other.string(), "--db", (other / "Documents/a.sqlite").string()},
         other,
         other / "Documents/a.sqlite"},
        {{"--db", "Documents/rel.sqlite", "--home", "."},
         other / ".",
         other / "Documents/rel.sqlite"},
        {{"--db", (user / "db-link.sqlite").string()}, user, user / "Documents/real.sqlite"},
    };
    for (const auto& c : cases) {
        const auto options = parseCommandLine(c.arguments, user);
        ASSERT_TRUE(options.has_value()) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(options->homeFolder, c.home);
        EXPECT_EQ(options->databaseLocation, c.database) << ::testing::PrintToString(c.arguments);
        const std::vector<fs::path> roots = {c.home / ".local/share/Zorvane", c.home / "Documents",
                                             c.home};
        // Compares order as well as content: the data folder, then Documents, then the home
        // itself.
        EXPECT_EQ(options->allowedRoots, roots);
    }
}

TEST_F(CommandLineTest, RefusesDatabaseOutsideTheRootsWhateverTheCommand) {
    const fs::path user = m_user.path();
    // An empty or blank value is refused, unlike a missing one. "Documents/../lib.sqlite" would
    // land on a file inside the home, yet the ".." alone rules it out. The path under m_other
    // fails because no --home names that folder, and adding --help or status does not skip the
    // check.
    const std::vector<std::vector<std::string>> refused = {
        {"--db", ""},
        {"--db", "   "},
        {"--db", (user / "Documents/../lib.sqlite").string()},
        {"--db", "/etc/zorv.sqlite"},
        {"--db", "/etc/zorv.sqlite", "--help"},
        {"status", "--db", (m_other.path() / "Documents/a.sqlite").string()},
        {"--db", (user / "etc-link/passwd").string()},
    };
    for (const auto& arguments : refused) {
        EXPECT_FALSE(parseCommandLine(arguments, user).has_value())
            << ::testing::PrintToString(arguments);
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(runCommandLine(arguments, user, in, out, err), 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "Error: path rejected outside authorized container.\n");
    }
}

TEST_F(CommandLineTest, ReadsAgentChoice) {
    const auto options = parseCommandLine({"setup", "--agent", "opencode", "--all"}, m_user.path());
    ASSERT_TRUE(options);
    EXPECT_EQ(options->agentName, "opencode");
    EXPECT_TRUE(options->allAgents);
    // With no value after it, --agent leaves the name unset and parsing still succeeds.
    const auto last = parseCommandLine({"setup", "--agent"}, m_user.path());
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->agentName.has_value());
    EXPECT_FALSE(last->allAgents);
}

TEST_F(CommandLineTest, UsageTextIsSixAlignedLinesOnStandardError) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(runCommandLine({"-h"}, m_user.path(), in, out, err), 0);
    EXPECT_EQ(out.str(), "");
    const std::string usage = err.str();
    EXPECT_EQ(usage, usageText());
    EXPECT_TRUE(usage.starts_with(
        "ZorvaneMCP v1.0.0 (Zorvane Fail-Closed Read-Only Local Bridge)\nUsage:\n"));
    EXPECT_TRUE(usage.ends_with("Connect a single assistant\n"));
    std::vector<std::string> lines;
    std::istringstream split(usage);
    // getline drops the final newline without producing an extra empty line, so six lines of text
    // give six entries.
    for (std::string line; std::getline(split, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "  ZorvaneMCP                       Start JSON-RPC 2.0 local service");
    EXPECT_EQ(lines[4],
              "  ZorvaneMCP setup --all           Connect Antigravity, Claude Desktop/Code, Codex, "
              "and OpenCode (.bak)");
    EXPECT_EQ(lines[5], "  ZorvaneMCP setup --agent NAME    Connect a single assistant");
    EXPECT_TRUE(lines[3].starts_with("  ZorvaneMCP status [--home DIR]   "));
    // The prefix above is 35 characters long, so index 35 is where the description starts, in the
    // same column as on the other lines. A space there would mean the text had shifted.
    EXPECT_NE(lines[3][35], ' ');
    EXPECT_EQ(usage.find("--db"), std::string::npos);
}

}  // namespace

namespace {

// Each call carries a second command word that must lose: "setup" after status, and "--help" after
// setup. Both name m_other through --home, so they work on that folder and not on the user's home.
TEST_F(CommandLineTest, StatusAndSetupWordsReachTheirCommands) {
    const std::string home = m_other.path().string();
    std::istringstream in;
    std::ostringstream statusOut, statusErr;
    EXPECT_EQ(runCommandLine({"status", "--home", home, "setup"}, m_user.path(), in, statusOut,
                             statusErr),
              0);
    EXPECT_NE(statusOut.str().find("\"service\": \"zorvane\""), std::string::npos)
        << statusOut.str();
    EXPECT_EQ(statusErr.str(), "");

    std::ostringstream setupOut, setupErr;
    EXPECT_EQ(runCommandLine({"--home", home, "setup", "--agent", "opencode", "--help"},
                             m_user.path(), in, setupOut, setupErr),
              0);
    EXPECT_EQ(setupOut.str(), "[OK] OpenCode connected\n");
    EXPECT_EQ(setupErr.str(), "");
}

}  // namespace
