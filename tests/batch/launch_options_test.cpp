/*
 * Checks how command line arguments select a batch mode and its directory, and how that directory
 * becomes an absolute path. The parser is driven by a table in which a default LaunchOptions means
 * that no batch mode was chosen.
 */
#include "launch_options.h"

#include <gtest/gtest.h>

#include <QDir>

namespace zorv::app {
namespace {

struct Case {
    const char* name;
    std::vector<std::string> arguments;  // after the program path
    LaunchOptions expected;
};

TEST(LaunchOptions, ParsesTheOptionTable) {
    // An option counts only when an argument follows it, and that argument is taken as it stands,
    // even if it looks like an option. A usable capture option wins over clips wherever it stands,
    // and the first of two captures is used.
    const Case cases[] = {
        {"capture", {"--capture-evidence", "d"}, {LaunchMode::Capture, "d"}},
        {"capture last", {"--capture-evidence"}, {}},
        {"value looks like an option",
         {"--capture-evidence", "--render-veyra-clips", "d"},
         {LaunchMode::Capture, "--render-veyra-clips"}},
        {"capture wins",
         {"--render-veyra-clips", "a", "--capture-evidence", "b"},
         {LaunchMode::Capture, "b"}},
        {"first capture",
         {"--capture-evidence", "a", "--capture-evidence", "b"},
         {LaunchMode::Capture, "a"}},
        {"equals form", {"--capture-evidence=d"}, {}},
        {"clips", {"--render-veyra-clips", "d"}, {LaunchMode::Clips, "d"}},
        {"clips last", {"--render-veyra-clips"}, {}},
        {"trailing capture falls back to clips",
         {"--render-veyra-clips", "d", "--capture-evidence"},
         {LaunchMode::Clips, "d"}},
        {"case sensitive", {"--Capture-Evidence", "d"}, {}},
        {"no arguments", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{"/usr/bin/ZorvaneApp"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(parseLaunchOptions(argv), c.expected) << c.name;
    }
    EXPECT_EQ(parseLaunchOptions({}), LaunchOptions{});
}

TEST(LaunchOptions, ResolvesTheDirectoryAgainstTheCurrentFolder) {
    const QString cwd = QDir::currentPath();
    // Relative names are joined to the current folder, then dot segments, doubled slashes and a
    // trailing slash are removed: "a/../b/" ends as "b".
    EXPECT_EQ(resolveJobDirectory("shots"), cwd + "/shots");
    EXPECT_EQ(resolveJobDirectory("a/../b/"), cwd + "/b");
    EXPECT_EQ(resolveJobDirectory("-x"), cwd + "/-x");
    EXPECT_EQ(resolveJobDirectory("pipe:"), cwd + "/pipe:");
    EXPECT_EQ(resolveJobDirectory("/tmp//shots/"), "/tmp/shots");
    EXPECT_EQ(resolveJobDirectory(""), cwd) << "never the filesystem root";
}

}  // namespace
}  // namespace zorv::app
