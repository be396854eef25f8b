/*
 * Checks two steps of starting the app: turning an argument list into a launch mode with its
 * directory, and turning directory text into an absolute path. Both tests walk a table in one loop
 * and print the row on a mismatch. Paths are compared as native bytes, so a folder name that is
 * not UTF-8 has to come through unchanged.
 */
#include "launch_options.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zorv::app {
namespace {

struct Case {
    const char* name;
    std::vector<std::string> arguments;  // after the program path
    // A row that gives {} here expects the defaults, the result when no option is followed by a
    // value.
    LaunchOptions expected;
};

TEST(LaunchOptions, ParsesTheOptionTable) {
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
        // The parser receives the program path as element 0, so a row's arguments start at element
        // 1.
        std::vector<std::string> argv{"/usr/bin/ZorvaneApp"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(parseLaunchOptions(argv), c.expected) << c.name;
    }
    // A list without even a program path also has to give the defaults.
    EXPECT_EQ(parseLaunchOptions({}), LaunchOptions{});
}

TEST(LaunchOptions, ResolvesTheDirectoryAgainstTheCurrentFolder) {
    // Relative rows are built on the folder the test runs in, so no fixed location is assumed.
    const std::string cwd = std::filesystem::current_path().string();
    const std::pair<std::string, std::string> cases[] = {
        {"shots", cwd + "/shots"},
        {"a/../b/", cwd + "/b"},
        {"-x", cwd + "/-x"},
        {"pipe:", cwd + "/pipe:"},
        {"/tmp//shots/", "/tmp/shots"},
        {"", cwd},  // never the filesystem root
        {"/", "/"},
        // Not UTF-8: the very bytes, not a look-alike with U+FFFD.
        {"caf\xe9", cwd + "/caf\xe9"},
        {"/tmp/caf\xe9/./x\xff/", "/tmp/caf\xe9/x\xff"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(absoluteCleanPath(value).native(), expected) << value;
}

}  // namespace
}  // namespace zorv::app
