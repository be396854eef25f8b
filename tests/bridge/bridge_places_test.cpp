/*
 * Runs the built program with controlled HOME and XDG_DATA_HOME values and checks where its files
 * land. Separate temporary folders stand for each place, so a file written to the wrong one shows
 * up as a path that should not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
using zorv::testing_support::ChildProcess;
using zorv::testing_support::runProgram;
using zorv::testing_support::TempHome;

namespace {

// The built program with HOME and XDG_DATA_HOME as given, as a shell would start it.
zorv::testing_support::ProgramRun runBridge(std::vector<std::string> arguments,
                                            const fs::path& home, const fs::path& dataHome) {
    // The program's own path has to come first, as the command to start.
    arguments.insert(arguments.begin(), ZORVANE_MCP_PATH);
    ChildProcess::Options options;
    options.environment = {{"HOME", home.string()}, {"XDG_DATA_HOME", dataHome.string()}};
    return runProgram(arguments, options);
}

TEST(BridgePlaces, TheLibraryFollowsXdgDataHomeAndTheAssistantsFollowHome) {
    TempHome home;
    TempHome dataHome;
    EXPECT_EQ(runBridge({"status"}, home.path(), dataHome.path()).exitStatus, 0);
    EXPECT_TRUE(fs::exists(dataHome.path() / "Zorvane/library.sqlite"));
    // Finding no .local here shows that the library was not also created at its default place
    // under HOME.
    EXPECT_FALSE(fs::exists(home.path() / ".local"));

    EXPECT_EQ(runBridge({"setup", "--agent", "opencode"}, home.path(), dataHome.path()).exitStatus,
              0);
    EXPECT_TRUE(fs::exists(home.path() / ".config/opencode/opencode.json"));
}

TEST(BridgePlaces, AGivenHomeKeepsTheLibraryUnderItWhateverXdgSays) {
    TempHome home;
    TempHome dataHome;
    TempHome given;
    EXPECT_EQ(runBridge({"status", "--home", given.path().string()}, home.path(), dataHome.path())
                  .exitStatus,
              0);
    // With --home the path is the default .local/share one below the given folder; neither
    // environment variable has a say.
    EXPECT_TRUE(fs::exists(given.path() / ".local/share/Zorvane/library.sqlite"));
    EXPECT_FALSE(fs::exists(dataHome.path() / "Zorvane"));
    EXPECT_FALSE(fs::exists(home.path() / ".local"));
}

TEST(BridgePlaces, ADatabaseInTheXdgDataFolderIsInsideTheAllowedRoots) {
    TempHome home;
    TempHome dataHome;
    // This folder lies outside HOME, so the path can be accepted only because XDG_DATA_HOME makes
    // it an allowed place.
    const fs::path database = dataHome.path() / "Zorvane/other.sqlite";
    const auto run = runBridge({"status", "--db", database.string()}, home.path(), dataHome.path());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(fs::exists(database));
}

}  // namespace
