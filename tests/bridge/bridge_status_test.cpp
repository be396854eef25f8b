/*
 * Checks the JSON status report: its fields and exact text, the stored books and connected
 * assistants it lists, and what it says when the library cannot be opened. Tests call statusReport
 * for the text alone, or runStatusCommand when the exit status and the error stream matter as
 * well. Both work on a temporary home, where a first report creates the library and fills it with
 * two classics.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "assistants/zorvane_mcp_auto_configurator.h"
#include "library/zorvane_index.h"
#include "status_command.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
using nlohmann::json;
using zorv::bridge::BridgeOptions;
using zorv::testing_support::TempHome;

namespace {

constexpr const char* kCommand = "/opt/zorvane/bin/ZorvaneMCP";

// Without a database the library is looked for at its default place below the home folder; a given
// one replaces that path.
BridgeOptions optionsFor(const fs::path& home, std::optional<fs::path> database = std::nullopt) {
    BridgeOptions options;
    options.command = BridgeOptions::Command::status;
    options.homeFolder = home;
    options.databaseLocation = std::move(database);
    return options;
}

TEST(StatusReport, FreshHomeGetsTheClassicsAndFourAssistants) {
    TempHome home;
    const std::string report = zorv::bridge::statusReport(optionsFor(home.path()), kCommand);
    // Asking for the report is enough to create the library file.
    EXPECT_TRUE(fs::exists(home.path() / ".local/share/Zorvane/library.sqlite"));

    const json parsed = json::parse(report);
    // The five are service, version, mode, books and agents, so this also shows that no
    // library_error is present when the library opens.
    EXPECT_EQ(parsed.size(), 5u);
    EXPECT_EQ(parsed["service"], "zorvane");
    EXPECT_EQ(parsed["version"], "1.0.0");
    EXPECT_EQ(parsed["mode"], "read_only");
    ASSERT_EQ(parsed["books"].size(), 2u);
    for (const json& book : parsed["books"]) {
        EXPECT_EQ(book.size(), 4u);
        EXPECT_TRUE(book["pages"].is_number_integer());
        EXPECT_TRUE(book["bookmark_page"].is_number_integer());
    }
    const json expectedAgents = json::parse(R"([
        {"agent": "antigravity", "name": "Google Antigravity", "connected": false},
        {"agent": "claudeDesktopAndCode", "name": "Claude Desktop & Claude Code", "connected": false},
        {"agent": "chatgptCodex", "name": "ChatGPT Codex", "connected": false},
        {"agent": "opencode", "name": "OpenCode", "connected": false}])");
    // JSON arrays compare in order, so this fixes the order of the assistants too, while the order
    // of keys inside each object does not matter here.
    EXPECT_EQ(parsed["agents"], expectedAgents);

    // Raw bytes: sorted keys at every level, pretty, exactly one final newline.
    EXPECT_EQ(report.rfind("{\n  \"agents\": [\n    {\n      \"agent\": \"antigravity\",\n      "
                           "\"connected\": false,\n"
                           "      \"name\": \"Google Antigravity\"\n    },",
                           0),
              0u);
    // Parsing loses the order of the keys, so their positions in the text are compared instead.
    // Each find gives the first occurrence, which for the book keys lies in the first book.
    EXPECT_LT(report.find("\"books\""), report.find("\"mode\""));
    EXPECT_LT(report.find("\"mode\""), report.find("\"service\""));
    EXPECT_LT(report.find("\"service\""), report.find("\"version\""));
    EXPECT_LT(report.find("\"book_id\""), report.find("\"bookmark_page\""));
    EXPECT_LT(report.find("\"bookmark_page\""), report.find("\"pages\""));
    EXPECT_LT(report.find("\"pages\""), report.find("\"title\""));
    // A second newline at the end would make the last two characters both newlines, and a missing
    // one would end the text with the brace.
    EXPECT_EQ(report.substr(report.size() - 2), "}\n");
}

TEST(StatusReport, ListsStoredBooksWithSlashesUnescapedAndConnectedAssistants) {
    TempHome home;
    const fs::path database = home.path() / ".local/share/Zorvane/library.sqlite";
    {
        // The index lives in its own block so that it is gone before the report opens the same
        // file.
        zorv::ZorvaneIndex index(database);
        // The slashes in the id and the title are there for the escaping check below, and the two
        // titles differ so that the report shows which one it uses.
        index.upsert(zorv::BookRecord{.id = "book-a/b",
                                      .titleES = "Ida/Vuelta",
                                      .titleEN = "There/Back",
                                      .author = "A",
                                      .format = zorv::BookSourceFormat::text,
                                      .totalPages = 9,
                                      .currentBookmarkPage = 4,
                                      .defaultAmbient = zorv::AmbientSoundscape::nightRain},
                     {});
    }
    zorv::ZorvaneMCPAutoConfigurator::connect(zorv::ZorvAIAgentKind::opencode, home.path(),
                                              kCommand);

    const std::string report = zorv::bridge::statusReport(optionsFor(home.path()), kCommand);
    const json parsed = json::parse(report);
    const json expectedBook = {
        {"book_id", "book-a/b"}, {"title", "Ida/Vuelta"}, {"pages", 9}, {"bookmark_page", 4}};
    // The Spanish title is the one reported, and the stored book comes before the two classics,
    // which make up the total of three.
    EXPECT_EQ(parsed["books"][0], expectedBook);
    EXPECT_EQ(parsed["books"].size(), 3u);
    EXPECT_NE(report.find("\"Ida/Vuelta\""), std::string::npos);
    // JSON also allows a slash to be written with a backslash before it; parsing would hide the
    // difference, so the raw text is searched.
    EXPECT_EQ(report.find("\\/"), std::string::npos);
    // Index 3 is OpenCode, the one connected above, and index 0 is Antigravity, which was left
    // alone.
    EXPECT_EQ(parsed["agents"][3]["connected"], true);
    EXPECT_EQ(parsed["agents"][0]["connected"], false);
}

TEST(StatusReport, UnusableLibraryGivesNoBooksButEveryAssistantAndSaysWhy) {
    TempHome home;
    // A path that passes through a regular file cannot be opened, and the system reports this as
    // "Not a directory".
    home.write("blocker", "a file where a folder should be");
    const fs::path file = home.path() / "blocker/library.sqlite";
    std::ostringstream out;
    std::ostringstream err;
    const int status = zorv::bridge::runStatusCommand(optionsFor(home.path(), file), out, err);
    EXPECT_EQ(status, 1);
    const json parsed = json::parse(out.str());
    // The list must be present and empty, not left out, so a reader of the report can rely on the
    // key.
    EXPECT_EQ(parsed["books"], json::array());
    EXPECT_EQ(parsed["agents"].size(), 4u);
    EXPECT_EQ(parsed["library_error"]["file"], file.string());
    EXPECT_NE(parsed["library_error"]["reason"].get<std::string>().find("Not a directory"),
              std::string::npos);
    // The same failure is also told on the error stream, with the path in full.
    EXPECT_EQ(err.str().rfind("ZorvaneMCP: cannot open the library " + file.string() + " (", 0), 0u)
        << err.str();
}

TEST(StatusReport, AnOwnDataFolderOpenToOthersBecomesOwnerOnly) {
    TempHome home;
    const fs::path folder = home.path() / ".local/share/Zorvane";
    fs::create_directories(folder);
    // The mode is set explicitly because the one given at creation depends on the umask of whoever
    // runs the tests.
    fs::permissions(folder, fs::perms(0755), fs::perm_options::replace);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(zorv::bridge::runStatusCommand(optionsFor(home.path()), out, err), 0);
    // Group and others lose their access: 0755 becomes 0700.
    EXPECT_EQ(zorv::testing_support::fileMode(folder), 0700u);
    EXPECT_EQ(json::parse(out.str())["books"].size(), 2u);
}

}  // namespace
