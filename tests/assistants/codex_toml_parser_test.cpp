/*
 * Runs the Codex configurator against real files in a temporary home and reads the result back
 * with a separate TOML parser. Each case gives the file's earlier text and a command path; the one
 * test body connects, compares the parsed tables with those from before, then disconnects and
 * checks that the entry is gone.
 */
#include <gtest/gtest.h>
#include <toml++/toml.h>

#include "assistants/zorvane_mcp_auto_configurator.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
namespace cfg = zorv::ZorvaneMCPAutoConfigurator;
using zorv::ZorvAIAgentKind;
using zorv::testing_support::readFile;
using zorv::testing_support::TempHome;

namespace {

// A null `before` means that no config file exists yet. The command path is given raw, without
// TOML escapes.
struct Case {
    const char* name;
    const char* before;
    const char* commandPath;
};
// Found by GoogleTest through argument-dependent lookup, so a failing case is reported by its
// name.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// What users' Codex files hold: comments, profiles, other servers, an old
// entry of ours written in any form TOML allows, with its own sub-table.
const Case kCases[] = {
    {"Missing", nullptr, "/usr/local/bin/ZorvaneMCP"},
    {"UserTablesAndComments",
     "# Codex settings\nmodel = \"o3\" # default\n\n[profiles.fast]\nmodel = \"o4-mini\"\n\n"
     "[mcp_servers.other]\ncommand = \"npx\"\nargs = [\n  \"-y\",\n  "
     "\"server\",\n]\n\n[[notes]]\ntext = '''\n"
     "[mcp_servers.zorvane]\n'''\n",
     "/usr/local/bin/ZorvaneMCP"},
    {"OldEntryWithSubTable",
     "[ mcp_servers . \"zorvane\" ] # added by hand\ncommand = "
     "\"/old/ZorvaneMCP\"\n\n[mcp_servers.zorvane.env]\n"
     "TOKEN = \"x\"\n\n[profiles.fast]\nmodel = \"o4-mini\"\n",
     "/usr/local/bin/ZorvaneMCP"},
    {"PathNeedingEscapes", "model = \"o3\"\r\n", "/home/a \"b\"\\c/ZorvaneMCP"},
};

class CodexParsed : public testing::TestWithParam<Case> {};

TEST_P(CodexParsed, ConnectWritesValidTomlAndKeepsTheUsersTables) {
    const Case& c = GetParam();
    TempHome home;
    const fs::path file = cfg::primaryConfigURL(ZorvAIAgentKind::chatgptCodex, home.path());
    if (c.before) home.write(".codex/config.toml", c.before);

    cfg::connect(ZorvAIAgentKind::chatgptCodex, home.path(), c.commandPath);
    const std::string written = readFile(file);
    toml::table table;
    // A parse failure shows the written file along with the error, and FAIL leaves the test before
    // the empty table is used.
    try {
        table = toml::parse(written);
    } catch (const toml::parse_error& error) {
        FAIL() << error.description() << "\n" << written;
    }
    // Comparing the parsed value with the raw path also proves the escaping: quotes and
    // backslashes must come back as they went in.
    EXPECT_EQ(table["mcp_servers"]["zorvane"]["command"].value<std::string>(), c.commandPath);
    ASSERT_NE(table["mcp_servers"]["zorvane"]["args"].as_array(), nullptr);
    EXPECT_TRUE(table["mcp_servers"]["zorvane"]["args"].as_array()->empty());
    // Our table holds exactly its two keys: an old sub-table is gone.
    EXPECT_EQ(table["mcp_servers"]["zorvane"].as_table()->size(), 2u);

    if (c.before) {
        const toml::table before = toml::parse(c.before);
        for (const auto& [key, value] : before) {
            // connect changes this table itself, so its other servers are checked separately
            // below.
            if (key.str() == "mcp_servers") continue;
            EXPECT_TRUE(table.contains(key.str())) << key.str();
        }
        if (before.at_path("mcp_servers.other")) {
            EXPECT_EQ(table.at_path("mcp_servers.other.args").as_array()->size(), 2u);
        }
        // The parser discards comments, so their survival is checked in the raw text. Both sides
        // must agree, which also covers cases that never had the comment.
        EXPECT_EQ(written.find("# Codex settings") != std::string::npos,
                  std::string(c.before).find("# Codex settings") != std::string::npos);
    }

    cfg::disconnect(ZorvAIAgentKind::chatgptCodex, home.path());
    const toml::table after = toml::parse(readFile(file));
    EXPECT_FALSE(after.at_path("mcp_servers.zorvane"));
}

// The name becomes part of the test's name, so case names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Codex, CodexParsed, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
