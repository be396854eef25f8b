/*
 * Checks the configurator across the assistants, mostly those with JSON files, using a fresh
 * temporary home for each test. The JsonAgents tests run the same connect, status and disconnect
 * scenarios for three assistants, taking the container key and expected entry from a parameter.
 * AgentStatus feeds fixed file contents to status, and SecondFiles covers the assistants that keep
 * two files, where the main one is handled first. The last test covers the choice of the bridge
 * program's path. Throughout, other keys must survive, and a file that cannot be read as a JSON
 * object must stay byte for byte as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "assistants/zorvane_mcp_auto_configurator.h"
#include "error/zorv_error.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
namespace cfg = zorv::ZorvaneMCPAutoConfigurator;
using nlohmann::json;
using zorv::ZorvAIAgentKind;
using zorv::testing_support::fileMode;
using zorv::testing_support::readFile;
using zorv::testing_support::TempHome;

namespace {

constexpr const char* kCommand = "/opt/zorvane/bin/ZorvaneMCP";

// Takes the path by value so the caller's copy is untouched, and uses += because /= would add
// ".bak" as a new path component instead of extending the file name.
fs::path withBak(fs::path file) {
    file += ".bak";
    return file;
}

// The assistants whose main file is JSON, with the container and entry they use.
struct JsonAgent {
    ZorvAIAgentKind kind;
    const char* container;
    // The complete value expected under the "zorvane" key; tests compare it whole, so an extra or
    // missing field fails.
    json entry;
};
// GoogleTest finds this through the parameter's type and prints the assistant's name in failures
// instead of a dump of the struct.
void PrintTo(const JsonAgent& agent, std::ostream* out) { *out << zorv::rawValue(agent.kind); }

std::vector<JsonAgent> jsonAgents() {
    // Two assistants share this shape, with the program as text and separate arguments. The third
    // puts the program inside a command array and adds type and enabled, so one fixed entry would
    // not do for all three.
    const json servers = {{"command", kCommand}, {"args", json::array()}};
    return {
        {ZorvAIAgentKind::antigravity, "mcpServers", servers},
        {ZorvAIAgentKind::claudeDesktopAndCode, "mcpServers", servers},
        {ZorvAIAgentKind::opencode,
         "mcp",
         {{"type", "local"}, {"command", json::array({kCommand})}, {"enabled", true}}},
    };
}

// Content that a careless rewrite would damage. The numbers include the largest unsigned and the
// smallest signed 64-bit integers, which a detour through double would round; the smallest is
// written as -9223372036854775807 - 1 because its digits alone do not fit a long long. The null,
// the URL with slashes and the neighbouring server inside the container must survive as well.
json otherContent(const char* container) {
    return {{"theme", "dark"},
            {"numbers",
             {1, -2, 2.5, 12345678901234, 18446744073709551615ull, -9223372036854775807ll - 1}},
            {"nested", {{"z", nullptr}, {"a", {{"url", "https://example.org/a/b"}}}}},
            {container, {{"other", {{"command", "/usr/bin/other-server"}, {"args", {"--flag"}}}}}}};
}

class JsonAgents : public testing::TestWithParam<JsonAgent> {
protected:
    TempHome m_home;
    // Gives a full path, while TempHome::write is given paths relative to the home, hence the
    // fs::relative calls in the tests.
    fs::path main() const { return cfg::primaryConfigURL(GetParam().kind, m_home.path()); }
};

TEST_P(JsonAgents, ConnectOnMissingFileWritesOnlyTheEntry) {
    const JsonAgent& agent = GetParam();
    const auto result = cfg::connect(agent.kind, m_home.path(), kCommand);

    EXPECT_EQ(result.updatedFiles, std::vector<fs::path>{main()});
    EXPECT_TRUE(result.backupFiles.empty());
    const std::string bytes = readFile(main());
    // Equality with the whole document shows that nothing but the entry is written. An empty file
    // would make parse throw, so the back() and size() - 2 accesses below have bytes to look at.
    EXPECT_EQ(json::parse(bytes), (json{{agent.container, {{"zorvane", agent.entry}}}}));
    // Pretty, "/" unescaped, exactly one final line feed.
    EXPECT_NE(bytes.find("\n  "), std::string::npos);
    EXPECT_NE(bytes.find(kCommand), std::string::npos);
    EXPECT_EQ(bytes.back(), '\n');
    EXPECT_NE(bytes[bytes.size() - 2], '\n');
    EXPECT_EQ(fileMode(main()), 0600u);
    EXPECT_TRUE(cfg::status(agent.kind, m_home.path(), kCommand).isConnected);
}

TEST_P(JsonAgents, ConnectThenDisconnectKeepsEveryOtherKey) {
    const JsonAgent& agent = GetParam();
    const json original = otherContent(agent.container);
    // The compact form differs from the indented output of connect, so comparing the backup with
    // it shows that the original bytes were copied, not a reformatted version.
    const std::string originalBytes = original.dump();
    m_home.write(fs::relative(main(), m_home.path()), originalBytes);
    ::chmod(main().c_str(), 0644);

    const auto connected = cfg::connect(agent.kind, m_home.path(), kCommand);
    EXPECT_EQ(connected.backupFiles, std::vector<fs::path>{withBak(main())});
    EXPECT_EQ(readFile(withBak(main())), originalBytes);
    EXPECT_EQ(fileMode(withBak(main())), 0600u);
    EXPECT_EQ(fileMode(main()), 0600u);
    json expected = original;
    // Adds only our key to the container, so the comparison also fails if the "other" server is
    // lost or changed.
    expected[agent.container]["zorvane"] = agent.entry;
    const std::string connectedBytes = readFile(main());
    EXPECT_EQ(json::parse(connectedBytes), expected);
    // Sorted keys: "nested" comes before "numbers" before "theme".
    EXPECT_LT(connectedBytes.find("\"nested\""), connectedBytes.find("\"numbers\""));
    EXPECT_LT(connectedBytes.find("\"numbers\""), connectedBytes.find("\"theme\""));

    // A second connect gives the same file and backs up the connected one.
    cfg::connect(agent.kind, m_home.path(), kCommand);
    EXPECT_EQ(readFile(main()), connectedBytes);
    // Only one backup generation exists: after the second connect it holds the connected file, and
    // the original bytes are no longer kept in it.
    EXPECT_EQ(readFile(withBak(main())), connectedBytes);

    const auto removed = cfg::disconnect(agent.kind, m_home.path());
    EXPECT_EQ(removed.updatedFiles, std::vector<fs::path>{main()});
    EXPECT_EQ(removed.backupFiles, std::vector<fs::path>{withBak(main())});
    // Compared as parsed JSON, since the layout stays that of the rewritten file and does not
    // return to the compact original.
    EXPECT_EQ(json::parse(readFile(main())), original);
    EXPECT_FALSE(cfg::status(agent.kind, m_home.path(), kCommand).isConnected);

    // Nothing left to remove: the file is examined but not rewritten or backed up.
    const auto again = cfg::disconnect(agent.kind, m_home.path());
    EXPECT_EQ(again.updatedFiles, std::vector<fs::path>{main()});
    EXPECT_TRUE(again.backupFiles.empty());
}

TEST_P(JsonAgents, EmptyFileCountsAsEmptyObjectAndIsBackedUp) {
    const JsonAgent& agent = GetParam();
    m_home.write(fs::relative(main(), m_home.path()), "");
    const auto result = cfg::connect(agent.kind, m_home.path(), kCommand);
    // A file of zero bytes is accepted and still backed up, unlike one of three spaces, which
    // FileThatIsNotAnObjectIsLeftAlone expects to be refused.
    EXPECT_EQ(result.backupFiles, std::vector<fs::path>{withBak(main())});
    EXPECT_EQ(readFile(withBak(main())), "");
    EXPECT_EQ(json::parse(readFile(main())), (json{{agent.container, {{"zorvane", agent.entry}}}}));
}

TEST_P(JsonAgents, ContainerOfAnotherTypeIsReplacedAndOldEntryReplacedWhole) {
    const JsonAgent& agent = GetParam();
    m_home.write(fs::relative(main(), m_home.path()),
                 json{{agent.container, "text"}, {"k", 1}}.dump());
    // The container holds the text "text", where no entry can be added, so it becomes an object;
    // the unrelated key "k" stays.
    cfg::connect(agent.kind, m_home.path(), kCommand);
    EXPECT_EQ(json::parse(readFile(main())),
              (json{{agent.container, {{"zorvane", agent.entry}}}, {"k", 1}}));

    json old = {
        {agent.container, {{"zorvane", {{"command", "/old/ZorvaneMCP"}, {"env", {{"A", "1"}}}}}}}};
    m_home.write(fs::relative(main(), m_home.path()), old.dump());
    cfg::connect(agent.kind, m_home.path(), kCommand);
    // The old "env" must be gone, so the entry is replaced rather than merged with the new one.
    EXPECT_EQ(json::parse(readFile(main()))[agent.container]["zorvane"], agent.entry);
}

// Files that are not a JSON object, or not text we could write back as it was.
TEST_P(JsonAgents, FileThatIsNotAnObjectIsLeftAlone) {
    const JsonAgent& agent = GetParam();
    // Besides wrong types, comments, cut-off text and bad encoding, two rows are valid JSON with
    // numbers that could not be written back as they were: 1e400 is beyond the range of a double,
    // and the 24-digit id exceeds 64 bits and would lose digits as a double.
    for (const std::string bytes :
         {"[1]", "   ", "{\"a\": 1} // note", "{\"a\": \"\xff\"}", "\xff\xfe{}", "{\"big\": 1e400}",
          "{\"id\": 123456789012345678901234}", "{\"a\": 1", "\"text\""}) {
        SCOPED_TRACE(bytes);
        m_home.write(fs::relative(main(), m_home.path()), bytes);
        // Both directions run on the same file without resetting it, because a refusal must leave
        // nothing behind, not even a backup.
        for (bool connecting : {true, false}) {
            try {
                if (connecting) {
                    cfg::connect(agent.kind, m_home.path(), kCommand);
                } else {
                    cfg::disconnect(agent.kind, m_home.path());
                }
                ADD_FAILURE() << "no error";
            } catch (const zorv::ZorvError& error) {
                EXPECT_EQ(error.domain(), "Zorvane.Config");
                EXPECT_EQ(error.code(), 1);
                EXPECT_EQ(error.description(), "No se pudo leer el archivo de configuración " +
                                                   main().filename().string() + ".");
            }
            EXPECT_EQ(readFile(main()), bytes);
            EXPECT_FALSE(fs::exists(withBak(main())));
        }
        // For the same contents status does not throw; it reports the assistant as not connected.
        EXPECT_FALSE(cfg::status(agent.kind, m_home.path(), kCommand).isConnected);
    }
}

TEST_P(JsonAgents, SymbolicLinkIsWrittenThroughAndKept) {
    const JsonAgent& agent = GetParam();
    const fs::path target = m_home.write("dotfiles/real.json", R"({"keep": "me"})");
    fs::create_directories(main().parent_path());
    fs::create_symlink(target, main());
    // An old backup that is a link to another file: replaced, never written through.
    const fs::path victim = m_home.write("dotfiles/victim", "untouched");
    fs::create_symlink(victim, withBak(main()));

    cfg::connect(agent.kind, m_home.path(), kCommand);
    EXPECT_TRUE(fs::is_symlink(main()));
    EXPECT_EQ(json::parse(readFile(target))["keep"], "me");
    EXPECT_TRUE(cfg::status(agent.kind, m_home.path(), kCommand).isConnected);
    // The planted link must have become a regular file holding the old content. Writing through it
    // would have changed the victim, which is checked below.
    EXPECT_FALSE(fs::is_symlink(withBak(main())));
    EXPECT_EQ(readFile(withBak(main())), R"({"keep": "me"})");
    EXPECT_EQ(fileMode(withBak(main())), 0600u);
    EXPECT_EQ(readFile(victim), "untouched");

    cfg::disconnect(agent.kind, m_home.path());
    EXPECT_TRUE(fs::is_symlink(main()));
    // Disconnect takes out the entry but leaves its container behind as an empty object, even
    // though connect created that container here.
    EXPECT_EQ(json::parse(readFile(target)),
              (json{{"keep", "me"}, {agent.container, json::object()}}));
}

TEST_P(JsonAgents, FailureToCreateTheFolderIsThrown) {
    // A regular file where the home folder's first sub-folder should be.
    const JsonAgent& agent = GetParam();
    // The first component of the relative path, for example ".config" out of
    // ".config/opencode/opencode.json". A regular file by that name keeps the folders from being
    // created.
    const fs::path firstPart = *fs::relative(main(), m_home.path()).begin();
    // With a file such as .claude.json directly in the home, the first component is the file
    // itself and there is no folder whose creation could fail.
    if (firstPart == main().filename()) GTEST_SKIP() << "file lies directly in the home folder";
    m_home.write(firstPart, "not a folder");
    // The file system's own error comes through; it is not turned into the ZorvError used for
    // unreadable content.
    EXPECT_THROW(cfg::connect(agent.kind, m_home.path(), kCommand), fs::filesystem_error);
    EXPECT_EQ(readFile(m_home.path() / firstPart), "not a folder");
}

// The raw names become test names, so each must be unique and made of letters, digits or
// underscores, or GoogleTest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Assistants, JsonAgents, testing::ValuesIn(jsonAgents()),
                         [](const auto& info) {
                             return std::string(zorv::rawValue(info.param.kind));
                         });

struct StatusCase {
    const char* name;
    ZorvAIAgentKind kind;
    const char* content;
    bool connected;
};
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

// The rows fix what counts as connected. The program's file name decides, not its folder:
// /elsewhere/ZorvaneMCP passes although kCommand lies under /opt, while ZorvaneMCPX fails, so a
// matching prefix is not enough. For OpenCode the command must be a non-empty array of text only,
// and a missing "enabled" counts as true. For Codex the command line needs our table header above
// it, and the file must be UTF-8.
const StatusCase kStatusCases[] = {
    {"ClaudeExactPath", ZorvAIAgentKind::claudeDesktopAndCode,
     R"({"mcpServers":{"zorvane":{"command":"/opt/zorvane/bin/ZorvaneMCP"}}})", true},
    {"ClaudeOtherFolder", ZorvAIAgentKind::claudeDesktopAndCode,
     R"({"mcpServers":{"zorvane":{"command":"/elsewhere/ZorvaneMCP"}}})", true},
    {"ClaudeOtherProgram", ZorvAIAgentKind::claudeDesktopAndCode,
     R"({"mcpServers":{"zorvane":{"command":"/usr/bin/ZorvaneMCPX"}}})", false},
    {"ClaudeCommandNotText", ZorvAIAgentKind::claudeDesktopAndCode,
     R"({"mcpServers":{"zorvane":{"command":["/opt/zorvane/bin/ZorvaneMCP"]}}})", false},
    {"ClaudeServersNotObject", ZorvAIAgentKind::claudeDesktopAndCode, R"({"mcpServers":[]})",
     false},
    {"AntigravityOtherKeyOnly", ZorvAIAgentKind::antigravity,
     R"({"mcpServers":{"other":{"command":"/x/ZorvaneMCP"}}})", false},
    {"OpenCodeEnabledMissing", ZorvAIAgentKind::opencode,
     R"({"mcp":{"zorvane":{"command":["/x/ZorvaneMCP","--flag"]}}})", true},
    {"OpenCodeDisabled", ZorvAIAgentKind::opencode,
     R"({"mcp":{"zorvane":{"command":["/x/ZorvaneMCP"],"enabled":false}}})", false},
    {"OpenCodeCommandText", ZorvAIAgentKind::opencode,
     R"({"mcp":{"zorvane":{"command":"/x/ZorvaneMCP"}}})", false},
    {"OpenCodeCommandEmpty", ZorvAIAgentKind::opencode, R"({"mcp":{"zorvane":{"command":[]}}})",
     false},
    {"OpenCodeCommandMixed", ZorvAIAgentKind::opencode,
     R"({"mcp":{"zorvane":{"command":["/x/ZorvaneMCP",1]}}})", false},
    {"CodexHeaderAndPath", ZorvAIAgentKind::chatgptCodex,
     "[mcp_servers.zorvane]\ncommand = \"/x/ZorvaneMCP\"\n", true},
    {"CodexSpacedHeader", ZorvAIAgentKind::chatgptCodex,
     "[ mcp_servers . \"zorvane\" ] # ours\ncommand = \"/x/ZorvaneMCP\"\n", true},
    {"CodexNoHeader", ZorvAIAgentKind::chatgptCodex, "command = \"/x/ZorvaneMCP\"\n", false},
    {"CodexNotUtf8", ZorvAIAgentKind::chatgptCodex,
     "[mcp_servers.zorvane]\ncommand = \"/x/ZorvaneMCP\xff\"\n", false},
};

class AgentStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(AgentStatus, ReportsTheEntryOfTheMainFile) {
    TempHome home;
    const StatusCase& c = GetParam();
    // Only the main file is created, so the result cannot come from a second one.
    home.write(fs::relative(cfg::primaryConfigURL(c.kind, home.path()), home.path()), c.content);
    EXPECT_EQ(cfg::status(c.kind, home.path(), kCommand).isConnected, c.connected);
}

INSTANTIATE_TEST_SUITE_P(Assistants, AgentStatus, testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

class SecondFiles : public testing::Test {
protected:
    TempHome m_home;
};

TEST_F(SecondFiles, ClaudeDesktopFileIsWrittenOnlyWhenItsFolderExists) {
    const fs::path main =
        cfg::primaryConfigURL(ZorvAIAgentKind::claudeDesktopAndCode, m_home.path());
    // Dereferencing relies on this assistant having a second file;
    // StatusesListEveryAssistantInOrderWithTheirFiles checks that it does.
    const fs::path desktop =
        *cfg::secondaryConfigURL(ZorvAIAgentKind::claudeDesktopAndCode, m_home.path());

    auto result = cfg::connect(ZorvAIAgentKind::claudeDesktopAndCode, m_home.path(), kCommand);
    EXPECT_EQ(result.updatedFiles, std::vector<fs::path>{main});
    // Connect must not create the desktop program's folder, since its absence is what makes it
    // skip that file.
    EXPECT_FALSE(fs::exists(desktop.parent_path()));

    fs::create_directories(desktop.parent_path());
    result = cfg::connect(ZorvAIAgentKind::claudeDesktopAndCode, m_home.path(), kCommand);
    EXPECT_EQ(result.updatedFiles, (std::vector<fs::path>{main, desktop}));
    // The desktop file was new in this round and had nothing to back up; the main file already
    // existed from the first connect.
    EXPECT_EQ(result.backupFiles, std::vector<fs::path>{withBak(main)});
    EXPECT_EQ(json::parse(readFile(desktop))["mcpServers"]["zorvane"]["command"], kCommand);

    result = cfg::disconnect(ZorvAIAgentKind::claudeDesktopAndCode, m_home.path());
    EXPECT_EQ(result.updatedFiles, (std::vector<fs::path>{main, desktop}));
    EXPECT_EQ(result.backupFiles, (std::vector<fs::path>{withBak(main), withBak(desktop)}));
    EXPECT_EQ(json::parse(readFile(desktop)), (json{{"mcpServers", json::object()}}));
}

// The rule is stricter than for Claude Desktop: the second file itself must exist, not just its
// folder.
TEST_F(SecondFiles, AntigravitySecondFileIsWrittenOnlyWhenItExists) {
    const fs::path main = cfg::primaryConfigURL(ZorvAIAgentKind::antigravity, m_home.path());
    const fs::path second = *cfg::secondaryConfigURL(ZorvAIAgentKind::antigravity, m_home.path());

    auto result = cfg::connect(ZorvAIAgentKind::antigravity, m_home.path(), kCommand);
    EXPECT_EQ(result.updatedFiles, std::vector<fs::path>{main});
    EXPECT_FALSE(fs::exists(second));

    m_home.write(fs::relative(second, m_home.path()), R"({"x":true})");
    result = cfg::connect(ZorvAIAgentKind::antigravity, m_home.path(), kCommand);
    EXPECT_EQ(result.updatedFiles, (std::vector<fs::path>{main, second}));
    // Both lists keep the order main file, then second file.
    EXPECT_EQ(result.backupFiles, (std::vector<fs::path>{withBak(main), withBak(second)}));
    EXPECT_EQ(json::parse(readFile(second))["x"], true);
}

TEST_F(SecondFiles, FailureOnTheSecondFileLeavesTheMainFileConnected) {
    const fs::path second = *cfg::secondaryConfigURL(ZorvAIAgentKind::antigravity, m_home.path());
    // An array is valid JSON but not an object, so the second file is refused after the main one
    // has been written.
    m_home.write(fs::relative(second, m_home.path()), "[1]");
    EXPECT_THROW(cfg::connect(ZorvAIAgentKind::antigravity, m_home.path(), kCommand),
                 zorv::ZorvError);
    // There is no rollback: the caller gets an exception although the main file, the one status
    // reads, is already connected.
    EXPECT_TRUE(cfg::status(ZorvAIAgentKind::antigravity, m_home.path(), kCommand).isConnected);
    EXPECT_EQ(readFile(second), "[1]");
}

TEST_F(SecondFiles, DisconnectWithoutFilesTouchesNothing) {
    for (ZorvAIAgentKind kind : zorv::allCases<ZorvAIAgentKind>()) {
        const auto result = cfg::disconnect(kind, m_home.path());
        EXPECT_TRUE(result.updatedFiles.empty());
        EXPECT_TRUE(result.backupFiles.empty());
    }
    // An empty home also rules out stray folders or backups, which the two result lists would not
    // show.
    EXPECT_TRUE(fs::is_empty(m_home.path()));
}

TEST_F(SecondFiles, StatusesListEveryAssistantInOrderWithTheirFiles) {
    const auto statuses = cfg::allStatuses(m_home.path(), kCommand);
    // An ASSERT, because the fixed indexes below would read past the end of a shorter list.
    ASSERT_EQ(statuses.size(), 4u);
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        EXPECT_EQ(statuses[i].agent, zorv::allCases<ZorvAIAgentKind>()[i]);
        EXPECT_FALSE(statuses[i].isConnected);
    }
    EXPECT_EQ(statuses[0].secondaryConfigURL,
              m_home.path() / ".gemini/antigravity/mcp_config.json");
    EXPECT_EQ(statuses[1].primaryConfigURL, m_home.path() / ".claude.json");
    EXPECT_EQ(statuses[1].secondaryConfigURL,
              m_home.path() / ".config/Claude/claude_desktop_config.json");
    EXPECT_EQ(statuses[2].primaryConfigURL, m_home.path() / ".codex/config.toml");
    // An assistant with a single file reports an empty optional rather than an empty path.
    EXPECT_EQ(statuses[2].secondaryConfigURL, std::nullopt);
    EXPECT_EQ(statuses[3].primaryConfigURL, m_home.path() / ".config/opencode/opencode.json");
    EXPECT_EQ(statuses[3].secondaryConfigURL, std::nullopt);
    // Statuses differing only in the connected flag are unequal.
    auto flipped = statuses[0];
    flipped.isConnected = true;
    EXPECT_NE(flipped, statuses[0]);
}

// The bridge beside the running program first (the one that came with it), then the
// installed one; the installed path when neither is an executable file.
TEST(BridgePath, TheBridgeBesideTheProgramWinsThenTheInstalledOne) {
    TempHome home;
    const fs::path installed = home.path() / "prefix/bin/ZorvaneMCP";
    // This program file is never created: only its folder matters for finding the bridge beside
    // it.
    const fs::path running = home.path() / "build/bin/ZorvaneApp";
    const fs::path beside = home.path() / "build/bin/ZorvaneMCP";
    // Nothing there: the installed path all the same.
    EXPECT_EQ(cfg::resolveMCPExecutablePath(installed, running), installed.string());
    // With no known running program there is no folder to search, so only the installed path
    // remains.
    EXPECT_EQ(cfg::resolveMCPExecutablePath(installed, std::nullopt), installed.string());

    home.write("prefix/bin/ZorvaneMCP", "#!/bin/sh\n");
    ::chmod(installed.c_str(), 0755);
    EXPECT_EQ(cfg::resolveMCPExecutablePath(installed, running), installed.string());

    home.write("build/bin/ZorvaneMCP", "#!/bin/sh\n");
    ::chmod(beside.c_str(), 0644);
    // The file beside the program exists but has no execute permission (0644), so it is passed
    // over until the chmod to 0755 below.
    EXPECT_EQ(cfg::resolveMCPExecutablePath(installed, running), installed.string());
    ::chmod(beside.c_str(), 0755);
    EXPECT_EQ(cfg::resolveMCPExecutablePath(installed, running), beside.string());
    EXPECT_EQ(cfg::resolveMCPExecutablePath(installed, std::nullopt), installed.string());
    // A folder is not an executable file.
    fs::create_directories(home.path() / "other/ZorvaneMCP");
    // Folders normally carry execute bits too, so checking permission alone would accept this one;
    // the candidate must also be a regular file.
    EXPECT_EQ(cfg::resolveMCPExecutablePath(installed, home.path() / "other/ZorvaneApp"),
              installed.string());
}

}  // namespace
