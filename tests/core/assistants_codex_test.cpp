/*
 * Checks how the bridge's [mcp_servers.zorvane] table enters and leaves the Codex TOML file. The
 * first tests pass plain text to removeTOMLSection and tomlBasicString and touch no files. The
 * CodexFile tests run connect, status and disconnect on a config.toml inside a temporary home and
 * compare bytes, backups, permissions and the reported file lists. Both halves meet in connect,
 * whose expected result is the text left after removal, then one blank line if any text is left,
 * then a fresh table.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>

#include "assistants/codex_toml.h"
#include "assistants/zorvane_mcp_auto_configurator.h"
#include "error/zorv_error.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
namespace cfg = zorv::ZorvaneMCPAutoConfigurator;
using zorv::ZorvAIAgentKind;
using zorv::assistants::removeTOMLSection;
using zorv::testing_support::fileMode;
using zorv::testing_support::readFile;
using zorv::testing_support::TempHome;

namespace {

constexpr const char* kCommand = "/opt/zorvane/bin/ZorvaneMCP";
// Spells out the path in kCommand, so the two must change together. It ends in exactly one line
// feed, which the end-of-file cases below cut off with substr.
const std::string kTable =
    "[mcp_servers.zorvane]\ncommand = \"/opt/zorvane/bin/ZorvaneMCP\"\nargs = []\n";

// The two flags default to the ordinary outcome, so rows state them only for text that cannot be
// parsed or that defines the server in another form. The name also becomes the GoogleTest case
// name, so it must be unique and hold only letters, digits or underscores.
struct RemovalCase {
    const char* name;
    const char* input;
    const char* output;
    bool understood = true;
    bool definesServerOtherwise = false;
};
void PrintTo(const RemovalCase& c, std::ostream* out) { *out << c.name; }

const RemovalCase kRemovalCases[] = {
    {"Empty", "", ""},
    {"NothingOursTrimsLineBreaks", "\n\nmodel = \"o3\"\r\n\r\n", "model = \"o3\"\n"},
    {"SpacesAtTheEndsStay", "  a = 1  \n", "  a = 1  \n"},
    {"TableAtTheEnd", "model = \"o3\"\n\n[mcp_servers.zorvane]\ncommand = \"/x\"\nargs = []\n",
     "model = \"o3\"\n"},
    {"TableAtTheEndWithoutFinalLineBreak",
     "model = \"o3\"\n\n[mcp_servers.zorvane]\ncommand = \"/x\"", "model = \"o3\""},
    {"OnlyTheTableLeavesNothing", "[mcp_servers.zorvane]\ncommand = \"/x\"\nargs = []\n", ""},
    {"TableInTheMiddleKeepsTheNextHeader",
     "[a]\nx = 1\n[mcp_servers.zorvane]\n# note\ncommand = \"/x\"\n\n[b]\ny = 2\n",
     "[a]\nx = 1\n[b]\ny = 2\n"},
    {"ArrayOfTablesEndsTheTable", "[mcp_servers.zorvane]\ncommand = \"/x\"\n[[items]]\nz = 3\n",
     "[[items]]\nz = 3\n"},
    {"EveryTableOfOursGoes", "[mcp_servers.zorvane]\na = 1\n[k]\n[mcp_servers.zorvane]\nb = 2\n",
     "[k]\n"},
    {"BlanksInsideTheHeader", "[ mcp_servers . zorvane ]\nc = 1\n[k]", "[k]"},
    {"TabsAroundTheHeader", "\t[mcp_servers.zorvane]\t\nc = 1\n[k]", "[k]"},
    {"TrailingCommentOnTheHeader", "[mcp_servers.zorvane] # mine\nc = 1\n[k]", "[k]"},
    {"QuotedKeys", "[\"mcp_servers\".'zorvane']\nc = 1\n[k]", "[k]"},
    {"EscapedQuotedKey", "[mcp_servers.\"zor\\u0076ane\"]\nc = 1\n[k]", "[k]"},
    {"SubTablesGoWithIt",
     "[mcp_servers.zorvane]\nc = 1\n[mcp_servers.zorvane.env]\nA = \"1\"\n[k]\n", "[k]\n"},
    {"OrphanSubTableGoes", "[k]\n[mcp_servers.zorvane.env]\nA = \"1\"\n", "[k]\n"},
    {"OtherServersStay",
     "[mcp_servers.other]\nc = 1\n[mcp_servers.zorvane]\nc = 2\n[mcp_servers.zorvane2]\nc = 3",
     "[mcp_servers.other]\nc = 1\n[mcp_servers.zorvane2]\nc = 3"},
    {"OtherTablesNamedAlikeStay",
     "[x.mcp_servers.zorvane]\nc = 1\n[\"mcp_servers.zorvane\"]\nc = 2",
     "[x.mcp_servers.zorvane]\nc = 1\n[\"mcp_servers.zorvane\"]\nc = 2"},
    {"BracketLinesInsideAnArrayAreNoHeader", "[mcp_servers.zorvane]\nargs = [\n  [\"a\"]\n]\n[k]",
     "[k]"},
    {"HeaderLookalikeInsideMultilineString", "text = \"\"\"\n[mcp_servers.zorvane]\n\"\"\"\n",
     "text = \"\"\"\n[mcp_servers.zorvane]\n\"\"\"\n"},
    {"HeaderLookalikeInsideLiteralString", "text = '''\n[mcp_servers.zorvane]\n'''",
     "text = '''\n[mcp_servers.zorvane]\n'''"},
    {"UnterminatedString", "a = \"open\n", "a = \"open\n", false},
    {"UnterminatedArray", "a = [1,\n", "a = [1,\n", false},
    {"GarbageLine", "this is not toml\n", "this is not toml\n", false},
    {"EmptyValue", "a =  # nothing\n", "a =  # nothing\n", false},
    {"ControlCharacter", "a = 1\f\n", "a = 1\n", false},
    {"UnquotedNonAsciiKey", "cl\xC3\xA9 = 1", "cl\xC3\xA9 = 1", false},
    {"BrokenHeader", "[mcp_servers.zorvane\n", "[mcp_servers.zorvane\n", false},
    {"InlineTableDefinesTheServer", "[mcp_servers]\nzorvane = { command = \"/x\" }\n",
     "[mcp_servers]\nzorvane = { command = \"/x\" }\n", true, true},
    {"DottedKeyDefinesTheServer", "mcp_servers.zorvane.command = \"/x\"",
     "mcp_servers.zorvane.command = \"/x\"", true, true},
    {"InlineServersTable", "mcp_servers = {}", "mcp_servers = {}", true, true},
    {"ArrayOfServers", "[[mcp_servers]]\nname = \"x\"", "[[mcp_servers]]\nname = \"x\"", true,
     true},
    {"OtherDottedServerIsFine", "mcp_servers.other.command = \"/x\"",
     "mcp_servers.other.command = \"/x\""},
};

class TomlRemoval : public testing::TestWithParam<RemovalCase> {};

TEST_P(TomlRemoval, RemovesOnlyTheBridgeTables) {
    const RemovalCase& c = GetParam();
    const auto removal = removeTOMLSection(c.input);
    // Text and flags are checked together because unchanged text alone is ambiguous: it can mean
    // that nothing had to go, that parsing failed, or that the server is defined in another form.
    EXPECT_EQ(removal.text, c.output);
    EXPECT_EQ(removal.understood, c.understood);
    EXPECT_EQ(removal.definesServerOtherwise, c.definesServerOtherwise);
}

INSTANTIATE_TEST_SUITE_P(Codex, TomlRemoval, testing::ValuesIn(kRemovalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CodexStrings, EscapesWhatBasicStringsRequire) {
    EXPECT_EQ(zorv::assistants::tomlBasicString("/a b/ZorvaneMCP"), "\"/a b/ZorvaneMCP\"");
    // Quote, backslash, tab and the control byte 0x01 must be escaped, while the slash and the
    // non-ASCII letter pass through. In the C++ literal, the slash after \x01 also ends the hex
    // escape.
    EXPECT_EQ(zorv::assistants::tomlBasicString("/q\"b\\c\td\x01/é"),
              "\"/q\\\"b\\\\c\\td\\u0001/é\"");
}

class CodexFile : public testing::Test {
protected:
    fs::path file() const {
        return cfg::primaryConfigURL(ZorvAIAgentKind::chatgptCodex, m_home.path());
    }
    // Writes to a literal path, while file() asks the configurator; both must name the same file
    // or the tests would prepare one file and inspect another.
    void put(const std::string& bytes) { m_home.write(".codex/config.toml", bytes); }
    TempHome m_home;
};

TEST_F(CodexFile, ConnectAppendsTheTableAfterOneBlankLine) {
    struct Case {
        const char* before;
        std::string after;
    };
    // Covers surplus line breaks, a missing final one, blank-only text and old tables. In the last
    // row our table and its env sub-table stand before [profiles.x]; both go, and the new table
    // lands at the end, so connecting may move it.
    const Case cases[] = {
        {"model = \"o3\"\n\n\n", "model = \"o3\"\n\n" + kTable},
        {"model = \"o3\"", "model = \"o3\"\n\n" + kTable},
        {"\n\n", kTable},
        {"[mcp_servers.zorvane]\ncommand = \"/old/ZorvaneMCP\"\nargs = []\n# old\n", kTable},
        {"# top\n[ mcp_servers.\"zorvane\" ] # mine\ncommand = "
         "\"/old\"\n[mcp_servers.zorvane.env]\nK = \"v\"\n"
         "[profiles.x]\nmodel = \"y\"  # keep\n",
         "# top\n[profiles.x]\nmodel = \"y\"  # keep\n\n" + kTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        put(c.before);
        // An older, world-readable backup is replaced by an owner-only one.
        m_home.write(".codex/config.toml.bak", "old backup");
        ::chmod((file().string() + ".bak").c_str(), 0644);
        const auto result = cfg::connect(ZorvAIAgentKind::chatgptCodex, m_home.path(), kCommand);
        EXPECT_EQ(readFile(file()), c.after);
        EXPECT_EQ(result.updatedFiles, std::vector<fs::path>{file()});
        EXPECT_EQ(result.backupFiles, std::vector<fs::path>{file().string() + ".bak"});
        // The backup must hold the bytes from before this connect, not the "old backup" text
        // planted above.
        EXPECT_EQ(readFile(file().string() + ".bak"), c.before);
        EXPECT_EQ(fileMode(file()), 0600u);
        EXPECT_EQ(fileMode(file().string() + ".bak"), 0600u);
        EXPECT_TRUE(
            cfg::status(ZorvAIAgentKind::chatgptCodex, m_home.path(), kCommand).isConnected);
    }
}

TEST_F(CodexFile, ConnectCreatesTheFolderAndFileWithoutBackup) {
    const auto result = cfg::connect(ZorvAIAgentKind::chatgptCodex, m_home.path(), kCommand);
    EXPECT_EQ(readFile(file()), kTable);
    EXPECT_TRUE(result.backupFiles.empty());
    // Connecting again rewrites the same content and backs up the connected file.
    const auto again = cfg::connect(ZorvAIAgentKind::chatgptCodex, m_home.path(), kCommand);
    EXPECT_EQ(readFile(file()), kTable);
    // Unlike disconnect, connect writes and backs up even when the content does not change.
    EXPECT_EQ(readFile(file().string() + ".bak"), kTable);
    EXPECT_EQ(again.backupFiles.size(), 1u);
}

TEST_F(CodexFile, FilesThatCannotBeUnderstoodAreLeftAlone) {
    // The first text is not UTF-8 and the second is not valid TOML. The last two are valid but
    // define the server as an inline table or dotted keys, where an added [mcp_servers.zorvane]
    // table would clash. All four must give the same error.
    for (const std::string bytes :
         {"model = \"o3\xff\"\n", "a = \"open\n", "[mcp_servers]\nzorvane = { command = \"/x\" }\n",
          "mcp_servers.zorvane.command = \"/x\"\n"}) {
        SCOPED_TRACE(bytes);
        put(bytes);
        try {
            cfg::connect(ZorvAIAgentKind::chatgptCodex, m_home.path(), kCommand);
            ADD_FAILURE() << "no error";
        } catch (const zorv::ZorvError& error) {
            EXPECT_EQ(error.domain(), "Zorvane.Config");
            EXPECT_EQ(error.code(), 1);
            EXPECT_EQ(error.description(),
                      "No se pudo leer el archivo de configuración config.toml.");
        }
        EXPECT_EQ(readFile(file()), bytes);
        // The rounds share one home, so a backup left by any earlier round would also show up
        // here.
        EXPECT_FALSE(fs::exists(file().string() + ".bak"));
    }
}

TEST_F(CodexFile, BridgePathThatIsNotUtf8IsRefusedBeforeAnyChange) {
    put("model = \"o3\"\n");
    // A bad bridge path gives a filesystem_error rather than the ZorvError used for unreadable
    // configuration, and it must be raised before the backup is made.
    EXPECT_THROW(cfg::connect(ZorvAIAgentKind::chatgptCodex, m_home.path(), "/opt/\xff/ZorvaneMCP"),
                 fs::filesystem_error);
    EXPECT_EQ(readFile(file()), "model = \"o3\"\n");
    EXPECT_FALSE(fs::exists(file().string() + ".bak"));
}

TEST_F(CodexFile, DisconnectRemovesOnlyTheTable) {
    const std::string user =
        "# my settings\nmodel = \"o3\"\n\n[profiles.fast]\nmodel = \"mini\" # quick\n";
    put(user);
    cfg::connect(ZorvAIAgentKind::chatgptCodex, m_home.path(), kCommand);
    const auto result = cfg::disconnect(ZorvAIAgentKind::chatgptCodex, m_home.path());
    // Byte equality works because this text has no outer blank lines and ends in one line feed;
    // the blank line that connect put before the table must disappear too.
    EXPECT_EQ(readFile(file()), user);
    EXPECT_EQ(result.updatedFiles, std::vector<fs::path>{file()});
    EXPECT_EQ(result.backupFiles, std::vector<fs::path>{file().string() + ".bak"});
    EXPECT_FALSE(cfg::status(ZorvAIAgentKind::chatgptCodex, m_home.path(), kCommand).isConnected);

    // Nothing of ours left: examined, not rewritten.
    const auto again = cfg::disconnect(ZorvAIAgentKind::chatgptCodex, m_home.path());
    // updatedFiles lists a file that was examined even if it was not written; the empty backup
    // list shows that nothing was rewritten.
    EXPECT_EQ(again.updatedFiles, std::vector<fs::path>{file()});
    EXPECT_TRUE(again.backupFiles.empty());
}

TEST_F(CodexFile, DisconnectNormalisesLineEndsAndBacksUp) {
    put("a = 1\r\nb = 2\r\n");
    // There is no table to remove here, yet the file is rewritten: a change in the resulting text,
    // here CRLF to LF, is what triggers the write and the backup.
    const auto result = cfg::disconnect(ZorvAIAgentKind::chatgptCodex, m_home.path());
    EXPECT_EQ(readFile(file()), "a = 1\nb = 2\n");
    EXPECT_EQ(readFile(file().string() + ".bak"), "a = 1\r\nb = 2\r\n");
    EXPECT_EQ(result.backupFiles.size(), 1u);
}

TEST_F(CodexFile, DisconnectKeepsTheEndOfTheFileAsItWas) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::optional<std::string> after;
    };
    const Case cases[] = {
        {"final line break", "model = \"o3\"\n\n" + kTable, "model = \"o3\"\n"},
        {"no final line break", "model = \"o3\"\n\n" + kTable.substr(0, kTable.size() - 1),
         "model = \"o3\""},
        {"only the table", kTable, ""},
        {"empty", "", ""},
        {"missing", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous round left, so the missing-file row really starts without a
        // file; remove does not fail when there is nothing to delete.
        fs::remove(file());
        fs::remove(file().string() + ".bak");
        if (c.before) put(*c.before);
        const auto result = cfg::disconnect(ZorvAIAgentKind::chatgptCodex, m_home.path());
        // Leaves the round before *c.after is read, which would be undefined for an empty
        // optional.
        if (!c.after) {
            EXPECT_FALSE(fs::exists(file()));
            EXPECT_TRUE(result.updatedFiles.empty());
            continue;
        }
        EXPECT_EQ(readFile(file()), *c.after);
        EXPECT_EQ(result.updatedFiles, std::vector<fs::path>{file()});
        // Only the "empty" row reaches this line with equal text and so expects no backup.
        EXPECT_EQ(result.backupFiles.size(), *c.before == *c.after ? 0u : 1u);
    }
}

TEST_F(CodexFile, DisconnectOfNonUtf8FileThrowsAndKeepsIt) {
    // The invalid byte sits in a comment inside our own table, so the encoding must be checked on
    // the whole file before anything is cut out.
    put("[mcp_servers.zorvane]\ncommand = \"/x/ZorvaneMCP\"\n# \xff\n");
    EXPECT_THROW(cfg::disconnect(ZorvAIAgentKind::chatgptCodex, m_home.path()), zorv::ZorvError);
    EXPECT_EQ(readFile(file()), "[mcp_servers.zorvane]\ncommand = \"/x/ZorvaneMCP\"\n# \xff\n");
}

TEST_F(CodexFile, SymbolicLinkIsKept) {
    const fs::path target = m_home.write("dotfiles/codex.toml", "model = \"o3\"\n");
    fs::create_directories(file().parent_path());
    fs::create_symlink(target, file());
    cfg::connect(ZorvAIAgentKind::chatgptCodex, m_home.path(), kCommand);
    // Replacing the path itself with a new file would destroy the link, so the write has to land
    // on the target, which also receives the owner-only mode.
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(readFile(target), "model = \"o3\"\n\n" + kTable);
    EXPECT_EQ(fileMode(target), 0600u);
}

}  // namespace
