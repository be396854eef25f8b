#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bridge_temp_home.h"
#include "command_line.h"
#include "mcp/zorvane_mcp_service.h"
#include "stdio_service.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace zorv::bridge;

namespace {

const std::string kPing1 = R"({"id":1,"jsonrpc":"2.0","result":{}})";
const std::string kInvalid =
    R"({"error":{"code":-32700,"message":"Invalid JSON-RPC request"},"id":null,"jsonrpc":"2.0"})";

struct Served {
    std::string out;
    std::string err;
};

Served serveReporting(const fs::path& home, const std::string& input,
                      const std::vector<std::string>& extra = {}) {
    std::vector<std::string> arguments = {"--home", home.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::istringstream in(input);
    std::ostringstream out, err;
    EXPECT_EQ(runCommandLine(arguments, home, in, out, err), 0);
    return {out.str(), err.str()};
}

std::string serve(const fs::path& home, const std::string& input,
                  const std::vector<std::string>& extra = {}) {
    const Served served = serveReporting(home, input, extra);
    EXPECT_EQ(served.err, "");
    return served.out;
}

std::vector<std::string> bookIdsListed(const std::string& replyLine) {
    const json reply = json::parse(replyLine);
    const json listing = json::parse(reply["result"]["content"][0]["text"].get<std::string>());
    std::vector<std::string> ids;
    for (const auto& book : listing["books"]) ids.push_back(book["book_id"]);
    return ids;
}

const std::vector<std::string> kClassics = {"classic-sherlock-anden",
                                            "classic-brannoch-relatividad"};
const std::string kListBooks =
    R"({"id":2,"method":"tools/call","params":{"name":"search_library"}})";

TEST(StdioService, AnswersNonBlankLinesInOrderOnePerLine) {
    testsupport::TempHome home;
    struct Case {
        std::string input;
        std::string output;
    };
    const Case cases[] = {
        {"", ""},
        {"\n \t \n\r\n", ""},
        {R"({"id":1,"method":"ping"})", kPing1 + "\n"},
        {"  {\"id\":1,\"method\":\"ping\"}\r\n", kPing1 + "\n"},
        {"{\"method\":\"notifications/initialized\"}\n{\"id\":1,\"method\":\"ping\"}\n",
         kPing1 + "\n"},
        {"{\"id\":1,\"method\":\"ping\"}\nbroken\n{\"id\":3,\"method\":\"ping\"}\n",
         kPing1 + "\n" + kInvalid + "\n" + R"({"id":3,"jsonrpc":"2.0","result":{}})" + "\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(serve(home.path(), c.input), c.output) << c.input;
}

TEST(StdioService, CreatesAndSeedsTheLibraryEvenWithoutInput) {
    testsupport::TempHome home;
    serve(home.path(), "");
    EXPECT_TRUE(fs::exists(home.path() / ".local/share/Zorvane/library.sqlite"));
    const std::string out = serve(home.path(), kListBooks + "\n");
    EXPECT_EQ(bookIdsListed(out), kClassics);
}

TEST(StdioService, FallsBackToAnInMemoryLibraryWhenTheFileCannotBeOpened) {
    testsupport::TempHome home;
    fs::create_directories(home.path() / "Documents");
    std::ofstream(home.path() / "Documents" / "plain-file") << "x";
    // A folder where a file is expected: the data file cannot be created.
    const fs::path file = home.path() / "Documents/plain-file/library.sqlite";
    const Served served = serveReporting(home.path(), kListBooks + "\n", {"--db", file.string()});
    EXPECT_EQ(bookIdsListed(served.out), kClassics);
    // Not silently: one line names the file, the reason and the fallback.
    EXPECT_EQ(served.err.rfind("ZorvaneMCP: cannot open the library " + file.string() + " (", 0),
              0u)
        << served.err;
    EXPECT_NE(served.err.find("Not a directory"), std::string::npos) << served.err;
    EXPECT_TRUE(
        served.err.ends_with("; serving an in-memory library with the built-in classics only\n"));
    EXPECT_EQ(std::count(served.err.begin(), served.err.end(), '\n'), 1);
}

TEST(StdioService, BytesThatAreNotUtf8AreReadAsReplacementCharacters) {
    testsupport::TempHome home;
    // The request keeps its id: an answer with a null id would leave the
    // assistant waiting for request 4 forever.
    const std::string input =
        "{\"id\":4,\"method\":\"pi\xffng\"}\n{\"id\":5,\"method\":\"ping\",\"x\":\"\xC3\"}\n";
    EXPECT_EQ(serve(home.path(), input),
              "{\"error\":{\"code\":-32601,\"message\":\"Unsupported method: "
              "pi\xEF\xBF\xBDng\"},\"id\":4,"
              "\"jsonrpc\":\"2.0\"}\n"
              "{\"id\":5,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

TEST(StdioService, OverlongLineIsAnsweredAndTheNextLineStillServed) {
    testsupport::TempHome home;
    std::string input = "{\"id\":1,\"method\":\"ping\",\"pad\":\"";
    input += std::string(6 * 1024 * 1024, 'a');
    input += "\"}\n{\"id\":1,\"method\":\"ping\"}\n";
    EXPECT_EQ(serve(home.path(), input), kInvalid + "\n" + kPing1 + "\n");
}

TEST(StdioService, LineCutAtTheCapIsRefusedWhateverItsKeptPartHolds) {
    testsupport::TempHome home;
    const std::size_t cap = zorv::ZorvaneMCPService::kMaxLineBytes;
    // A complete request filling the cap, then a blank and junk past it.
    std::string request = "{\"id\":1,\"method\":\"ping\",\"pad\":\"";
    request += std::string(cap - request.size() - 2, 'a') + "\"}";
    ASSERT_EQ(request.size(), cap);
    // Blanks beyond the cap, then a request.
    const std::string blanksFirst = std::string(cap + 10, ' ') + "{\"id\":2,\"method\":\"ping\"}";
    EXPECT_EQ(serve(home.path(), request + " junk\n" + blanksFirst + "\n" + request + "\n"),
              kInvalid + "\n" + kInvalid + "\n" + kPing1 + "\n");
}

TEST(StdioService, BoundedLineReaderKeepsOneByteOverTheCap) {
    std::istringstream in("abcdef\nxy\nlast");
    std::string line;
    EXPECT_EQ(readBoundedLine(in, line, 3), LineRead::line);
    EXPECT_EQ(line, "abcd");
    EXPECT_EQ(readBoundedLine(in, line, 3), LineRead::line);
    EXPECT_EQ(line, "xy");
    EXPECT_EQ(readBoundedLine(in, line, 3), LineRead::line);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(readBoundedLine(in, line, 3), LineRead::endOfInput);
}

// The built program, driven over real pipes.
class BridgeProcess {
public:
    explicit BridgeProcess(const std::vector<std::string>& arguments) {
        // A bridge that has gone away must fail our writes, not kill the test.
        ::signal(SIGPIPE, SIG_IGN);
        int toChild[2], fromChild[2];
        EXPECT_EQ(::pipe(toChild), 0);
        EXPECT_EQ(::pipe(fromChild), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            // The program must ignore SIGPIPE by itself, not by inheritance.
            ::signal(SIGPIPE, SIG_DFL);
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, STDERR_FILENO);
            ::close(toChild[1]);
            ::close(fromChild[0]);
            std::vector<char*> argv = {const_cast<char*>(ZORVANE_MCP_PATH)};
            for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(ZORVANE_MCP_PATH, argv.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
    }
    ~BridgeProcess() {
        closeInput();
        closeOutput();
        if (m_pid > 0) wait();
    }

    void send(const std::string& text) { ASSERT_TRUE(trySend(text)); }
    bool trySend(const std::string& text) {
        return ::write(m_in, text.data(), text.size()) == ssize_t(text.size());
    }
    std::string readLine() {
        std::string line;
        char c;
        while (::read(m_out, &c, 1) == 1) {
            if (c == '\n') return line;
            line += c;
        }
        return line + "<EOF>";
    }
    void closeInput() {
        if (m_in >= 0) ::close(m_in);
        m_in = -1;
    }
    void closeOutput() {
        if (m_out >= 0) ::close(m_out);
        m_out = -1;
    }
    int wait() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

TEST(BridgeProgram, RepliesToEachLineBeforeTheNextIsSent) {
    testsupport::TempHome home;
    BridgeProcess bridge({"--home", home.path().string()});
    bridge.send(
        R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})"
        "\n");
    const json initialize = json::parse(bridge.readLine());
    EXPECT_EQ(initialize["result"]["protocolVersion"], "2025-06-18");
    EXPECT_EQ(initialize["result"]["serverInfo"]["name"], "zorvane");
    bridge.send("{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n\n");
    bridge.send("{\"id\":1,\"method\":\"ping\"}\r\n");
    EXPECT_EQ(bridge.readLine(), kPing1);
    bridge.send(kListBooks + "\n");
    EXPECT_EQ(bookIdsListed(bridge.readLine()), kClassics);
    bridge.send(
        R"({"id":3,"method":"tools/call","params":{"name":"get_character_bible_spoiler_safe","arguments":{"book_id":"classic-sherlock-anden"}}})"
        "\n");
    const json bible = json::parse(bridge.readLine());
    EXPECT_EQ(bible["id"], 3);
    EXPECT_EQ(bible["result"]["isError"], false);
    bridge.closeInput();
    EXPECT_EQ(bridge.readLine(), "<EOF>");
    const int status = bridge.wait();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(BridgeProgram, EndsQuietlyWhenTheAssistantClosesThePipe) {
    testsupport::TempHome home;
    BridgeProcess bridge({"--home", home.path().string()});
    bridge.closeOutput();
    for (int i = 0; i < 50; ++i) bridge.trySend("{\"id\":1,\"method\":\"tools/list\"}\n");
    bridge.closeInput();
    const int status = bridge.wait();
    ASSERT_TRUE(WIFEXITED(status))
        << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(BridgeProgram, ExitStatusesOfTheFrontEnd) {
    testsupport::TempHome home;
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        {{"--home", home.path().string(), "--help"}, 0},
        {{"--home", home.path().string(), "--db", "/etc/passwd"}, 2},
    };
    for (const auto& c : cases) {
        BridgeProcess bridge(c.arguments);
        bridge.closeInput();
        const int status = bridge.wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status) << ::testing::PrintToString(c.arguments);
    }
}

}  // namespace
