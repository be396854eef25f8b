/*
 * Checks the bridge's line protocol at two levels: in process over string streams, and with the
 * built program over real pipes. A request is one line of JSON and its reply is one line; blank
 * lines and notifications get no reply, and diagnostics go to standard error. The program tests
 * send, read the replies, close the input, wait for the exit and then look at the error text.
 * Several of them give the bridge a library that cannot be opened or read, and check that replies,
 * error text and exit status tell the same story.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "fixtures/damaged_library.h"
#include "library/zorvane_index.h"
#include "mcp/zorvane_mcp_service.h"
#include "stdio_service.h"
#include "support/child_process.h"
#include "support/temp_home.h"
#include "support/test_books.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace zorv::bridge;

namespace {

// Replies are compared as text. The keys stand in alphabetical order because nlohmann::json sorts
// the members of an object by default.
const std::string kPing1 = R"({"id":1,"jsonrpc":"2.0","result":{}})";
// The id is null because no id is taken from a line that was refused.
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
    // A wrong status is recorded as a failure, but the output is still returned, so the caller's
    // own checks run too.
    EXPECT_EQ(runCommandLine(arguments, home, in, out, err), 0);
    return {out.str(), err.str()};
}

// Also demands a silent standard error; a test that expects a diagnostic has to call
// serveReporting instead.
std::string serve(const fs::path& home, const std::string& input,
                  const std::vector<std::string>& extra = {}) {
    const Served served = serveReporting(home, input, extra);
    EXPECT_EQ(served.err, "");
    return served.out;
}

std::vector<std::string> bookIdsListed(const std::string& replyLine) {
    const json reply = json::parse(replyLine);
    // The tool's answer is JSON written as a string inside the JSON reply, so it has to be parsed
    // a second time.
    const json listing = json::parse(reply["result"]["content"][0]["text"].get<std::string>());
    std::vector<std::string> ids;
    for (const auto& book : listing["books"]) ids.push_back(book["book_id"]);
    return ids;
}

// The ids in the order in which a fresh library lists them.
const std::vector<std::string> kClassics = {"classic-sherlock-anden",
                                            "classic-brannoch-relatividad"};
// Carries no line break, so callers append one to complete the request.
const std::string kListBooks =
    R"({"id":2,"method":"tools/call","params":{"name":"search_library"}})";

TEST(StdioService, AnswersNonBlankLinesInOrderOnePerLine) {
    zorv::testing_support::TempHome home;
    struct Case {
        std::string input;
        std::string output;
    };
    // The third row has no line break at its end and is still answered. In the last row the broken
    // middle line gets an error reply in its place, and the request after it is served as usual.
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
    zorv::testing_support::TempHome home;
    // With empty input, the start alone has to create the file.
    serve(home.path(), "");
    EXPECT_TRUE(fs::exists(home.path() / ".local/share/Zorvane/library.sqlite"));
    // This second run opens the existing file; seeding it again must not list the classics twice.
    const std::string out = serve(home.path(), kListBooks + "\n");
    EXPECT_EQ(bookIdsListed(out), kClassics);
}

TEST(StdioService, FallsBackToAnInMemoryLibraryWhenTheFileCannotBeOpened) {
    zorv::testing_support::TempHome home;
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
    // The system's reason: the path leads through plain-file, which is a regular file.
    EXPECT_NE(served.err.find("Not a directory"), std::string::npos) << served.err;
    EXPECT_TRUE(
        served.err.ends_with("; serving an in-memory library with the built-in classics only\n"));
    // A single line break means that exactly one line was written.
    EXPECT_EQ(std::count(served.err.begin(), served.err.end(), '\n'), 1);
}

TEST(StdioService, BytesThatAreNotUtf8AreReadAsReplacementCharacters) {
    zorv::testing_support::TempHome home;
    // The request keeps its id: an answer with a null id would leave the
    // assistant waiting for request 4 forever.
    const std::string input =
        "{\"id\":4,\"method\":\"pi\xffng\"}\n{\"id\":5,\"method\":\"ping\",\"x\":\"\xC3\"}\n";
    // The stray ff byte comes back as EF BF BD, the UTF-8 form of U+FFFD, in the echoed method
    // name. The lone C3 starts a sequence that never continues, but it sits in a member that ping
    // does not use, so request 5 succeeds.
    EXPECT_EQ(serve(home.path(), input),
              "{\"error\":{\"code\":-32601,\"message\":\"Unsupported method: "
              "pi\xEF\xBF\xBDng\"},\"id\":4,"
              "\"jsonrpc\":\"2.0\"}\n"
              "{\"id\":5,\"jsonrpc\":\"2.0\",\"result\":{}}\n");
}

TEST(StdioService, ALineWithTextAfterANulByteIsUnreadable) {
    zorv::testing_support::TempHome home;
    using namespace std::string_literals;
    // The s suffix keeps the bytes behind the NUL, where a plain literal would end at the first
    // one. The second line has nothing after its NUL and is refused as well.
    EXPECT_EQ(serve(home.path(),
                    "{\"id\":7,\"method\":\"ping\"}\0garbage\n{\"id\":7,\"method\":\"ping\"}\0\n"s),
              kInvalid + "\n" + kInvalid + "\n");
}

TEST(StdioService, OverlongLineIsAnsweredAndTheNextLineStillServed) {
    zorv::testing_support::TempHome home;
    std::string input = "{\"id\":1,\"method\":\"ping\",\"pad\":\"";
    // Apart from its length this is a sound ping, so the refusal can come only from the size. The
    // rest of the line must also be swallowed, or the leftover letters would be answered as a line
    // of their own.
    input += std::string(6 * 1024 * 1024, 'a');
    input += "\"}\n{\"id\":1,\"method\":\"ping\"}\n";
    EXPECT_EQ(serve(home.path(), input), kInvalid + "\n" + kPing1 + "\n");
}

TEST(StdioService, LineCutAtTheCapIsRefusedWhateverItsKeptPartHolds) {
    zorv::testing_support::TempHome home;
    const std::size_t cap = zorv::ZorvaneMCPService::kMaxLineBytes;
    // A complete request filling the cap, then a blank and junk past it.
    std::string request = "{\"id\":1,\"method\":\"ping\",\"pad\":\"";
    // The 2 leaves room for the closing quote and brace, so the request comes to exactly the cap.
    request += std::string(cap - request.size() - 2, 'a') + "\"}";
    ASSERT_EQ(request.size(), cap);
    // Blanks beyond the cap, then a request.
    const std::string blanksFirst = std::string(cap + 10, ' ') + "{\"id\":2,\"method\":\"ping\"}";
    // The first line's kept part is a complete request followed by a blank, yet it must not be
    // answered as a ping. The last line, exactly at the cap, is still accepted.
    EXPECT_EQ(serve(home.path(), request + " junk\n" + blanksFirst + "\n" + request + "\n"),
              kInvalid + "\n" + kInvalid + "\n" + kPing1 + "\n");
}

TEST(StdioService, BoundedLineReaderKeepsOneByteOverTheCap) {
    std::istringstream in("abcdef\nxy\nlast");
    std::string line;
    EXPECT_EQ(readBoundedLine(in, line, 3), LineRead::line);
    // With a cap of 3, four bytes are kept: the extra one tells the caller that the line was too
    // long. The remaining "ef" is consumed, so the next read starts at "xy".
    EXPECT_EQ(line, "abcd");
    EXPECT_EQ(readBoundedLine(in, line, 3), LineRead::line);
    EXPECT_EQ(line, "xy");
    EXPECT_EQ(readBoundedLine(in, line, 3), LineRead::line);
    // Input that ends without a line break still counts as a line; the end is reported by the
    // following call.
    EXPECT_EQ(line, "last");
    EXPECT_EQ(readBoundedLine(in, line, 3), LineRead::endOfInput);
}

// The built program, driven over real pipes. Its standard input is our pipe,
// or `input` when given (a descriptor the test made); its standard error is
// kept for errorText() (the bridge writes a line or two there at most).
class BridgeProcess : public zorv::testing_support::ChildProcess {
public:
    explicit BridgeProcess(const std::vector<std::string>& arguments, int input = -1)
        : ChildProcess(withProgram(arguments), {.captureError = true, .input = input}) {}
    // A failed assertion leaves only this function, not the test that called it.
    void send(const std::string& text) { ASSERT_TRUE(trySend(text)); }
    // For a test in which the program may already have gone, so that a failed write is not an
    // error.
    bool trySend(const std::string& text) { return ChildProcess::send(text); }
    // Everything the program wrote to standard error, up to its end.
    std::string errorText() { return readError(); }

private:
    // Static because it runs while the base class is still being constructed, before this object's
    // own part exists.
    static std::vector<std::string> withProgram(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {ZORVANE_MCP_PATH};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    }
};

// Waits until the process sleeps in a system call (waiting for input) or has
// ended, without reaping it; false after ten seconds of neither.
bool waitUntilSleepingOrEnded(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // Zeroed because waitid also returns 0 when WNOHANG finds no ended child; a process id
        // that is still 0 tells that case apart.
        siginfo_t info{};
        // WNOWAIT leaves the exit status in place for the later wait on the same process.
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid)
            return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The program's name stands in parentheses and may itself contain one, so the last closing
        // one is searched for. The state letter follows after a space: in "12 (x) S 1" it is two
        // places further on.
        const auto close = text.rfind(')');
        // The length check also covers an empty text, as when the file could not be read. S is the
        // kernel's letter for an interruptible sleep.
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S')
            return true;
        std::this_thread::yield();
    }
    return false;
}

TEST(BridgeProgram, RepliesToEachLineBeforeTheNextIsSent) {
    zorv::testing_support::TempHome home;
    BridgeProcess bridge({"--home", home.path().string()});
    bridge.send(
        R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})"
        "\n");
    // Nothing more is sent until this line arrives, so a program that held its output back until
    // the end would get stuck here.
    const json initialize = json::parse(bridge.readLine());
    EXPECT_EQ(initialize["result"]["protocolVersion"], "2025-06-18");
    EXPECT_EQ(initialize["result"]["serverInfo"]["name"], "zorvane");
    // Neither the notification nor the blank line may produce a reply; otherwise the next line
    // read would not be the ping's.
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
    // The marker that readLine returns once the program's output has ended.
    EXPECT_EQ(bridge.readLine(), "<EOF>");
    const int status = bridge.wait();
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(BridgeProgram, EndsQuietlyWhenTheAssistantClosesThePipe) {
    zorv::testing_support::TempHome home;
    BridgeProcess bridge({"--home", home.path().string()});
    bridge.closeOutput();
    // The bridge now writes to a pipe without a reader, which by default raises a signal that ends
    // a process. Results are ignored here because the bridge may stop before all 50 requests are
    // written.
    for (int i = 0; i < 50; ++i) bridge.trySend("{\"id\":1,\"method\":\"tools/list\"}\n");
    bridge.closeInput();
    const int status = bridge.wait();
    // Death by a signal fails here, so the broken pipe has to be handled as a normal end.
    ASSERT_TRUE(WIFEXITED(status))
        << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(BridgeProgram, NonBlockingStandardInputIsWaitedOn) {
    zorv::testing_support::TempHome home;
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);  // the child keeps no write end of its own
    // The flag belongs to the open pipe end and not to one descriptor, so the child's copy is
    // non-blocking too. The existing flags are read first so that they are kept.
    ASSERT_EQ(::fcntl(input[0], F_SETFL, ::fcntl(input[0], F_GETFL) | O_NONBLOCK), 0);
    BridgeProcess bridge({"--home", home.path().string()}, input[0]);
    ::close(input[0]);
    const std::string ping = "{\"id\":1,\"method\":\"ping\"}\n";
    ASSERT_EQ(::write(input[1], ping.data(), ping.size()), ssize_t(ping.size()));
    EXPECT_EQ(bridge.readLine(), kPing1);
    // The bridge now meets an empty non-blocking pipe: it must wait, not fail.
    ASSERT_TRUE(waitUntilSleepingOrEnded(bridge.pid()));
    // Sent only after the wait above. Written earlier, the bytes could already be there and the
    // bridge would never meet an empty pipe.
    ASSERT_EQ(::write(input[1], ping.data(), ping.size()), ssize_t(ping.size()));
    EXPECT_EQ(bridge.readLine(), kPing1);
    ::close(input[1]);
    EXPECT_EQ(bridge.readLine(), "<EOF>");
    const int status = bridge.wait();
    ASSERT_TRUE(WIFEXITED(status))
        << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(bridge.errorText(), "");
}

TEST(BridgeProgram, UnreadableStandardInputEndsTheRunAsItsEndWouldAndSaysWhy) {
    zorv::testing_support::TempHome home;
    // A folder as standard input: every read fails.
    const int folder = ::open(home.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Opening a folder for reading succeeds; it is the read that fails, with the reason quoted in
    // the error text below.
    ASSERT_GE(folder, 0);
    BridgeProcess bridge({"--home", home.path().string()}, folder);
    ::close(folder);
    EXPECT_EQ(bridge.readLine(), "<EOF>");
    const int status = bridge.wait();
    ASSERT_TRUE(WIFEXITED(status))
        << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(bridge.errorText(),
              "ZorvaneMCP: standard input could not be read (Is a directory); ending as at the end "
              "of input\n");
}

TEST(BridgeProgram, DamagedLibraryFileIsReportedByTheServiceAndByStatus) {
    zorv::testing_support::TempHome home;
    const fs::path file = home.path() / ".local/share/Zorvane/library.sqlite";
    fs::create_directories(file.parent_path());
    // Filled with one letter, the file has no SQLite header, which gives the reason "file is not a
    // database".
    const std::string damaged(4096, 'Z');
    std::ofstream(file, std::ios::binary) << damaged;
    // Both runs begin their message with this text; the service goes on to name its fallback,
    // while status ends the line here.
    const std::string line =
        "ZorvaneMCP: cannot open the library " + file.string() + " (file is not a database)";
    {
        BridgeProcess bridge({"--home", home.path().string()});
        bridge.send(kListBooks + "\n");
        EXPECT_EQ(bookIdsListed(bridge.readLine()), kClassics);
        bridge.closeInput();
        // Serving from memory counts as success, whereas status below exits with 1 for the same
        // file.
        EXPECT_EQ(WEXITSTATUS(bridge.wait()), 0);
        EXPECT_EQ(bridge.errorText(),
                  line + "; serving an in-memory library with the built-in classics only\n");
    }
    {
        BridgeProcess bridge({"--home", home.path().string(), "status"});
        std::string report;
        // The line breaks are put back because readLine returns the text without them; the loop
        // ends at the end marker.
        for (std::string part; (part = bridge.readLine()) != "<EOF>";) report += part + "\n";
        const int status = bridge.wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(bridge.errorText(), line + "\n");
        const json parsed = json::parse(report);
        EXPECT_EQ(parsed["library_error"],
                  (json{{"file", file.string()}, {"reason", "file is not a database"}}));
        // Status does not fill in the built-in classics that the service falls back to.
        EXPECT_EQ(parsed["books"], json::array());
    }
    // Neither run may repair, replace or empty the file, so its bytes are compared with what was
    // written.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              damaged);
}

// The studio stores a book on a connection of its own while the bridge serves: the
// bridge's reads go on during the store's transaction (the file is in WAL mode) and see
// the library as it was; once the store commits they see the new book.
TEST(BridgeProgram, ReadsTheLibraryWhileTheStudioStoresABook) {
    zorv::testing_support::TempHome home;
    // The default location under this home is also where the bridge looks when it is given the
    // same home.
    zorv::ZorvaneIndex studio(zorv::ZorvaneIndex::defaultDatabaseURL(home.path()));
    // The classics are committed before the hook is set, so they are what readers see while the
    // later store is held.
    studio.seedBundledClassicsIfNeeded();
    // Links the storing thread with the test: reached says that the commit has begun, release lets
    // it finish. The shared future must be declared after release, because members are initialised
    // in order of declaration.
    struct Hold {
        std::promise<void> reached;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
    } hold;
    // SQLite calls this hook when a transaction is about to commit, so blocking inside it keeps
    // the new book written but not yet visible to other connections.
    sqlite3_commit_hook(
        studio.lockedConnection()->handle(),
        [](void* data) {
            auto& held = *static_cast<Hold*>(data);
            // A promise can be fulfilled only once, so a second commit under this hook would
            // throw.
            held.reached.set_value();
            // Bounded: a bridge that waited for the store would list the new book then.
            held.released.wait_for(std::chrono::seconds(10));
            // Zero lets the commit go ahead; any other value would turn it into a rollback.
            return 0;
        },
        &hold);
    zorv::BookRecord book = zorv::testing_support::plainBook("imported", 3, 1, 3.0);
    // The store needs a thread of its own because it blocks in the hook until the test releases
    // it.
    std::future<void> store = std::async(std::launch::async, [&] {
        studio.upsert(book, {zorv::testing_support::plainBeat("imported", 0, 1, "uno", "one")});
    });
    // The bridge must not start before the transaction is open, or its first listing would prove
    // nothing.
    hold.reached.get_future().wait();
    BridgeProcess bridge({"--home", home.path().string()});
    bridge.send(kListBooks + "\n");
    EXPECT_EQ(bookIdsListed(bridge.readLine()), kClassics);
    hold.release.set_value();
    // Waits for the commit to finish and passes on an exception from the store. Without it the
    // next listing could still miss the book.
    store.get();
    bridge.send(kListBooks + "\n");
    std::vector<std::string> after = kClassics;
    after.insert(after.begin(), "imported");  // added earliest
    EXPECT_EQ(bookIdsListed(bridge.readLine()), after);
    bridge.closeInput();
    EXPECT_EQ(WEXITSTATUS(bridge.wait()), 0);
}

// The arguments are inserted as they are, so they must already be JSON text. The line break is
// included, unlike in kListBooks.
std::string toolCall(int id, const std::string& name, const std::string& arguments) {
    return R"({"id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":")" +
           name + R"(","arguments":)" + arguments + "}}\n";
}

// Pages damaged behind a sound header: the tool call whose reads meet the damage,
// and every call after it, answers as a failed tool naming the damage; standard
// error says so once; status reports the damage its own reads meet (the classics
// looked up, the books listed) as an unusable library. The file is never touched.
TEST(BridgeProgram, DamagedLibraryPagesAreReportedByTheToolsAndByStatus) {
    const std::string scene = toolCall(3, "get_chapter_scene", R"({"book_id":"kept-book"})");
    struct Case {
        // The table or index whose pages are damaged.
        const char* object;
        std::string call;
        bool metAtStart;  // by the start's lookup of the classics, as by status
    };
    // The same scene call meets the damage at different moments: the index of books is already
    // read at the start, while scene_beats is first read by the call itself. The full-text data is
    // reached by a search with a query.
    const Case cases[] = {
        {"books", kListBooks + "\n", true},
        {"sqlite_autoindex_books_1", scene, true},
        {"scene_beats", scene, false},
        {"idx_beats_book_page", scene, false},
        {"scene_beats_fts_data", toolCall(4, "search_library", R"({"query":"niebla"})"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        zorv::testing_support::TempHome home;
        const fs::path file = home.path() / ".local/share/Zorvane/library.sqlite";
        fs::create_directories(file.parent_path());
        zorv::fixtures::writeDamagedLibrary(file, c.object);
        // Taken before either run and compared after both, so a write by the service or by status
        // would show.
        const zorv::fixtures::LibraryFileState before = zorv::fixtures::libraryFileState(file);
        const std::string reason = "database disk image is malformed";
        const std::string damaged = "The library file " + file.string() +
                                    " is damaged and cannot be read (" + reason + ").";
        {
            BridgeProcess bridge({"--home", home.path().string()});
            bridge.send(c.call);
            // A different tool, sent after the damage was met: it has to give the same error and
            // not an answer of its own.
            bridge.send(toolCall(5, "cross_book_synthesis", R"({"topic":"niebla"})"));
            for (const char* which : {"the call", "the call after"}) {
                SCOPED_TRACE(which);
                const json reply = json::parse(bridge.readLine());
                EXPECT_EQ(reply["result"]["isError"], true) << reply.dump();
                EXPECT_EQ(reply["result"]["content"][0]["text"], damaged);
            }
            bridge.closeInput();
            EXPECT_EQ(WEXITSTATUS(bridge.wait()), 0);
            // Two calls failed, but the error text holds a single line.
            EXPECT_EQ(bridge.errorText(), "ZorvaneMCP: the library " + file.string() +
                                              " is damaged (" + reason +
                                              "); every tool answers with this error\n");
        }
        {
            BridgeProcess bridge({"--home", home.path().string(), "status"});
            const json report = json::parse(bridge.readAll());
            const int status = bridge.wait();
            ASSERT_TRUE(WIFEXITED(status));
            // Where the start does not touch the damaged pages, status notices nothing: it exits
            // with 0 and lists three books.
            if (c.metAtStart) {
                EXPECT_EQ(WEXITSTATUS(status), 1);
                EXPECT_EQ(bridge.errorText(), "ZorvaneMCP: the library " + file.string() +
                                                  " is damaged (" + reason + ")\n");
                EXPECT_EQ(report["library_error"],
                          (json{{"file", file.string()}, {"reason", reason}}));
                EXPECT_EQ(report["books"], json::array());
            } else {
                EXPECT_EQ(WEXITSTATUS(status), 0);
                EXPECT_EQ(bridge.errorText(), "");
                EXPECT_EQ(report["books"].size(), 3u);
            }
            // The assistants are reported in both cases, since a damaged library says nothing
            // about their configuration.
            EXPECT_EQ(report["agents"].size(), 4u);
        }
        EXPECT_TRUE(zorv::fixtures::libraryFileState(file) == before);
    }
}

TEST(BridgeProgram, ExitStatusesOfTheFrontEnd) {
    zorv::testing_support::TempHome home;
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // Asking for help is a success; a library path that the front end refuses gives 2, distinct
    // from the 1 that status uses for an unusable library.
    const Case cases[] = {
        {{"--home", home.path().string(), "--help"}, 0},
        {{"--home", home.path().string(), "--db", "/etc/passwd"}, 2},
    };
    for (const auto& c : cases) {
        BridgeProcess bridge(c.arguments);
        // With its input closed, a program that started serving by mistake would end instead of
        // hanging the test.
        bridge.closeInput();
        const int status = bridge.wait();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status) << ::testing::PrintToString(c.arguments);
    }
}

}  // namespace
