/*
 * Sends JSON-RPC lines to the service and compares its replies byte for byte, covering malformed
 * input, version negotiation, tool listing, size and depth limits, and the rate limit on tool
 * calls. The fixture joins an empty library, a root folder and a clock held in a field, so a test
 * moves time by assigning to that field. A reply is an optional string, where no value means the
 * service stays silent.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "library/zorvane_index.h"
#include "mcp/zorvane_mcp_service.h"

using nlohmann::json;
using zorv::ZorvaneIndex;
using zorv::ZorvaneMCPService;

namespace {

using Clock = std::chrono::system_clock;

// Replies are compared as text, so key order matters: the keys stand in alphabetical order here
// and in the other expected lines.
const std::string kInvalid =
    R"({"error":{"code":-32700,"message":"Invalid JSON-RPC request"},"id":null,"jsonrpc":"2.0"})";
// This is the tail of a reply: its last brace closes the object that initializeReply opens.
const std::string kInitializeResult =
    R"("result":{"capabilities":{"tools":{"listChanged":false}},"instructions":"Read-only local Zorvane bridge )"
    R"(enforcing anti-spoiler bounds and anchor photo continuity.","protocolVersion":"VERSION",)"
    R"("serverInfo":{"name":"zorvane","version":"1.0.0"}}})";

std::string initializeReply(const std::string& id, const std::string& version) {
    std::string result = kInitializeResult;
    // Only the placeholder in capitals is found; "protocolVersion" and "version" differ from it in
    // case. The 7 is its length.
    result.replace(result.find("VERSION"), 7, version);
    return R"({"id":)" + id + R"(,"jsonrpc":"2.0",)" + result;
}

// The id is raw JSON, so a text id must bring its own quotes, and the message is inserted without
// escaping.
std::string errorLine(const std::string& id, int code, const std::string& message) {
    return R"({"error":{"code":)" + std::to_string(code) + R"(,"message":")" + message +
           R"("},"id":)" + id + R"(,"jsonrpc":"2.0"})";
}

// A service over an empty in-memory library with a clock the test moves.
class McpServiceTest : public ::testing::Test {
protected:
    // The service gets a lambda that reads m_now through this, so each call sees the time the test
    // has set last.
    McpServiceTest()
        : m_index(std::nullopt),
          m_now(Clock::time_point{} + std::chrono::hours(500000)),
          m_service(m_index, {"/nonexistent-zorv-root"}, [this] { return m_now; }) {}

    std::optional<std::string> call(const std::string& line) {
        return m_service.handleJSONLine(line);
    }
    // The default names a tool that does not exist: its reply is an error, yet the call still
    // counts against the rate limit.
    std::optional<std::string> toolCall(const std::string& params = R"({"name":"nope"})") {
        return call(R"({"id":1,"method":"tools/call","params":)" + params + "}");
    }

    // Members are constructed in this order and destroyed in reverse, so the library and the clock
    // outlive the service that uses them.
    ZorvaneIndex m_index;
    Clock::time_point m_now;
    ZorvaneMCPService m_service;
};

TEST_F(McpServiceTest, AnswersEachRequestLineWithTheExactReplyLine) {
    struct Case {
        std::string request;
        std::optional<std::string> reply;
    };
    // A line that is not a valid request gets the invalid reply with a null id, even when it
    // carried an id of 5. The id comes back with its type kept, and the keys of an object id are
    // sorted. Silence is kept for the two notifications without an id; "resources/list" without
    // one is still answered. An unsupported protocol version falls back to 2024-11-05. A text
    // resource_path outside the roots is refused before the tool name is looked up, while one that
    // is a number or sits in an array is ignored.
    const Case cases[] = {
        {"[]", kInvalid},
        {"{}", kInvalid},
        {R"("ping")", kInvalid},
        {"not json", kInvalid},
        {R"({"id":5})", kInvalid},
        {R"({"id":5,"method":3})", kInvalid},
        {R"({"id":5,"method":"ping"} trailing)", kInvalid},
        {R"({"id":1e400,"method":"ping"})", kInvalid},
        {"{\"id\":1,\"method\":\"pi\xff\"}", kInvalid},
        {R"({"jsonrpc":"2.0","id":1,"method":"ping"})", R"({"id":1,"jsonrpc":"2.0","result":{}})"},
        {R"({"method":"ping","jsonrpc":1})", R"({"id":null,"jsonrpc":"2.0","result":{}})"},
        {R"({"id":null,"method":"ping"})", R"({"id":null,"jsonrpc":"2.0","result":{}})"},
        {R"({"id":"a/b","method":"ping"})", R"({"id":"a/b","jsonrpc":"2.0","result":{}})"},
        {R"({"id":{"z":1,"a":[true,"x"]},"method":"ping"})",
         R"({"id":{"a":[true,"x"],"z":1},"jsonrpc":"2.0","result":{}})"},
        {R"({"id":-12,"method":"ping"})", R"({"id":-12,"jsonrpc":"2.0","result":{}})"},
        {R"({"id":2.5,"method":"ping"})", R"({"id":2.5,"jsonrpc":"2.0","result":{}})"},
        {R"({"id":1,"method":"Ping"})", errorLine("1", -32601, "Unsupported method: Ping")},
        {R"({"method":"notifications/initialized"})", std::nullopt},
        {R"({"method":"notifications/cancelled","params":{"requestId":3}})", std::nullopt},
        {R"({"id":7,"method":"notifications/initialized"})",
         errorLine("7", -32601, "Unsupported method: notifications/initialized")},
        {R"({"method":"resources/list"})",
         errorLine("null", -32601, "Unsupported method: resources/list")},
        {R"({"id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})",
         initializeReply("1", "2025-03-26")},
        {R"({"id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})",
         initializeReply("1", "2025-06-18")},
        {R"({"id":1,"method":"initialize","params":{"protocolVersion":"2099-01-01"}})",
         initializeReply("1", "2024-11-05")},
        {R"({"id":1,"method":"initialize","params":{"protocolVersion":20250326}})",
         initializeReply("1", "2024-11-05")},
        {R"({"id":"i","method":"initialize"})", initializeReply(R"("i")", "2024-11-05")},
        {R"({"id":1,"method":"initialize","params":["2025-03-26"]})",
         initializeReply("1", "2024-11-05")},
        {R"({"id":1,"method":"tools/call"})", errorLine("1", -32602, "Missing tool name.")},
        {R"({"id":1,"method":"tools/call","params":{"name":5}})",
         errorLine("1", -32602, "Missing tool name.")},
        {R"({"id":1,"method":"tools/call","params":{"name":"delete_book"}})",
         errorLine("1", -32601, "Unknown read-only tool: delete_book")},
        {R"({"id":1,"method":"tools/call","params":{"name":"delete_book","arguments":{"resource_path":"/etc/passwd"}}})",
         errorLine("1", -32602, "Path rejected: outside authorized user container.")},
        {R"({"id":1,"method":"tools/call","params":{"name":"delete_book","arguments":{"resource_path":42}}})",
         errorLine("1", -32601, "Unknown read-only tool: delete_book")},
        {R"({"id":1,"method":"tools/call","params":{"name":"x","arguments":[{"resource_path":"/etc"}]}})",
         errorLine("1", -32601, "Unknown read-only tool: x")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call(c.request), c.reply) << c.request;
    }
}

TEST_F(McpServiceTest, RefusesOverlongAndOverdeepLinesWithoutReadingThem) {
    // The outer object counts as one level, so a depth of 128 means 127 nested arrays.
    const auto nested = [](int depth) {
        return R"({"method":"ping","id":)" + std::string(depth - 1, '[') +
               std::string(depth - 1, ']') + "}";
    };
    // Comparing the first seven characters is enough to tell a real reply, which echoes the nested
    // id, from the invalid one.
    EXPECT_EQ(call(nested(128)).value_or("").substr(0, 7), R"({"id":[)");
    EXPECT_EQ(call(nested(129)), kInvalid);
    EXPECT_EQ(call(nested(100000)), kInvalid);
    // Brackets inside strings are text, not nesting.
    EXPECT_EQ(call(R"({"id":")" + std::string(500, '[') + R"(\"","method":"ping"})"),
              R"({"id":")" + std::string(500, '[') + R"(\"","jsonrpc":"2.0","result":{}})");

    // The text around the filler takes 24 bytes, 17 before and 7 after. Taking 24 off gives a line
    // of exactly kMaxLineBytes, which is accepted; the full filler makes it 24 bytes too long.
    const std::string filler(ZorvaneMCPService::kMaxLineBytes, ' ');
    EXPECT_EQ(call(R"({"method":"ping",)" + filler.substr(0, filler.size() - 24) + R"("id":1})")
                  .value_or(""),
              R"({"id":1,"jsonrpc":"2.0","result":{}})");
    EXPECT_EQ(call(R"({"method":"ping",)" + filler + R"("id":1})"), kInvalid);
}

TEST_F(McpServiceTest, ListsTheFourToolsWithTheirSchemas) {
    const json reply = json::parse(call(R"({"id":3,"method":"tools/list"})").value());
    const json& tools = reply.at("result").at("tools");
    struct Expected {
        const char* name;
        std::vector<std::pair<const char*, const char*>> properties;  // name, type
    };
    // Tools are compared by position, so their order in the reply matters too. Properties are
    // looked up by name.
    const Expected expected[] = {
        {"search_library",
         {{"book_id", "string"},
          {"limit", "integer"},
          {"max_page", "integer"},
          {"query", "string"}}},
        {"get_chapter_scene", {{"book_id", "string"}, {"max_page", "integer"}}},
        {"get_character_bible_spoiler_safe", {{"book_id", "string"}, {"max_page", "integer"}}},
        {"cross_book_synthesis", {{"topic", "string"}}},
    };
    // Must hold before the loop, which indexes four entries.
    ASSERT_EQ(tools.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const json& tool = tools[i];
        // Exact sizes catch extra keys as well as missing ones: a tool has a name, a description
        // and an input schema, and a schema only its type and properties.
        EXPECT_EQ(tool.size(), 3u);
        EXPECT_EQ(tool.at("name"), expected[i].name);
        EXPECT_TRUE(tool.at("description").get<std::string>().starts_with("Read-only "));
        const json& schema = tool.at("inputSchema");
        EXPECT_EQ(schema.size(), 2u);
        EXPECT_EQ(schema.at("type"), "object");
        const json& properties = schema.at("properties");
        ASSERT_EQ(properties.size(), expected[i].properties.size()) << expected[i].name;
        for (const auto& [name, type] : expected[i].properties) {
            EXPECT_EQ(properties.at(name).size(), 2u);
            EXPECT_EQ(properties.at(name).at("type"), type);
        }
    }
    EXPECT_FALSE(tools[0].contains("properties"));
    EXPECT_EQ(tools[0]["inputSchema"]["properties"]["limit"]["description"], "Max results (1..15)");
    EXPECT_EQ(tools[2]["description"],
              "Read-only character bible strictly capped at or below the reader's current bookmark "
              "page (zero "
              "spoilers).");
}

TEST_F(McpServiceTest, RateLimitSlidesOverSixtySecondsOfAcceptedCalls) {
    const std::string limited = errorLine("1", -32029, "Rate limit exceeded; retry in a moment.");
    const std::string unknown = errorLine("1", -32601, "Unknown read-only tool: nope");
    const auto start = m_now;
    // Forty-five calls at one instant fill the window, and the next one is refused.
    for (int i = 0; i < 45; ++i) ASSERT_EQ(toolCall(), unknown) << i;
    EXPECT_EQ(toolCall(), limited);
    // A refused call is not recorded, and the limit comes before the name test.
    m_now = start + std::chrono::seconds(30);
    // These parameters have no tool name, yet the reply is the rate limit and not the missing-name
    // error.
    EXPECT_EQ(toolCall("{}"), limited);
    // Other methods never consume the window.
    EXPECT_EQ(call(R"({"id":1,"method":"ping"})"), R"({"id":1,"jsonrpc":"2.0","result":{}})");
    m_now = start + std::chrono::seconds(60);
    // A call exactly sixty seconds old still counts; one millisecond later all forty-five drop out
    // together.
    EXPECT_EQ(toolCall(), limited);
    m_now = start + std::chrono::seconds(60) + std::chrono::milliseconds(1);
    EXPECT_EQ(toolCall(), unknown);
    EXPECT_EQ(toolCall(), unknown);
}

// Eight threads make 160 attempts while the clock stands still, so no slot is freed and exactly 45
// may succeed. If checking and recording were not one step, two threads could take the last slot.
TEST_F(McpServiceTest, RateLimitCountsExactlyUnderConcurrentCallers) {
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                if (m_service.allowToolCall()) ++accepted;
            }
        });
    }
    // All threads must finish before the counter is read, or late calls would be missed.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(accepted.load(), 45);
}

TEST_F(McpServiceTest, TextAfterANulByteMakesTheLineUnreadable) {
    using namespace std::string_literals;
    // The s suffix keeps the bytes after each NUL; a plain literal would be cut there. A reader
    // that stopped at the NUL would take the first three lines for a good ping and answer them.
    for (const std::string& line :
         {"{\"id\":7,\"method\":\"ping\"}\0garbage"s, "{\"id\":7,\"method\":\"ping\"}\0"s,
          "{\"id\":7,\"method\":\"ping\"} \0 "s, "{\"id\":7,\"method\":\"pi\0ng\"}"s}) {
        EXPECT_EQ(call(line), kInvalid) << testing::PrintToString(line);
    }
}

// The service's own clock reads the monotonic clock: wall-clock steps (a
// manual change, a time-sync correction) can neither reopen nor shut the window.
TEST(McpServiceClock, RunningServiceCountsOnTheMonotonicClock) {
    const ZorvaneMCPService::DateProvider clock = ZorvaneMCPService::monotonicClock();
    // Durations are compared because time points of different clocks cannot be. The reading must
    // fall between two readings of the steady clock, which a wall clock, counting from another
    // epoch, would not.
    const auto before = std::chrono::steady_clock::now().time_since_epoch();
    const auto reading = clock().time_since_epoch();
    const auto after = std::chrono::steady_clock::now().time_since_epoch();
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, after);
}

}  // namespace
