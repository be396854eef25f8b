#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv {

class ZorvaneIndex;

// Serves the library read-only to local AI assistants: JSON-RPC 2.0, one JSON
// text per line. It has no transport of its own; the caller hands it one line at
// a time and writes back the reply it returns. No per-client state: replies
// depend only on the request, the library and the rate-limit window.
class ZorvaneMCPService {
public:
    using DateProvider = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* serverName = "zorvane";
    static constexpr const char* serverVersion = "1.0.0";
    static constexpr int maxCallsPerMinute = 45;
    static constexpr std::int64_t maxSearchLimit = 15;

    // Longest request line and deepest nesting read; past either the line is
    // answered as unreadable without being parsed.
    static constexpr std::size_t kMaxLineBytes = 4 * 1024 * 1024;
    static constexpr int kMaxNestingDepth = 128;

    // Keeps a reference to `index`, which must outlive the service. Reads and
    // opens nothing.
    ZorvaneMCPService(ZorvaneIndex& index, std::vector<std::filesystem::path> allowedRoots,
                      DateProvider dateProvider);

    // One request line in (already trimmed), the complete reply line out
    // without a terminator, or none for a notification. Never throws; may be
    // called from several threads at once.
    std::optional<std::string> handleJSONLine(std::string_view line);

    // The clock a running service counts its window on: the monotonic clock,
    // carried in the service's time type, so that no step of the wall clock can
    // open the window early or keep it shut. Its instants mean nothing as dates.
    static DateProvider monotonicClock();

    // The four tool descriptions "tools/list" sends, built anew on every call.
    static nlohmann::json toolDefinitions();

    // The rate-limit step: true when this tool call may proceed (and is counted).
    bool allowToolCall();

    static std::optional<std::string> errorReply(const nlohmann::json& id, int code,
                                                 std::string_view message);
    static std::optional<std::string> toolResultReply(const nlohmann::json& id,
                                                      const nlohmann::json& payload);
    // A tool's failure as the protocol carries it: a result marked as an error,
    // with `text` for the assistant to read.
    static std::optional<std::string> toolErrorReply(const nlohmann::json& id,
                                                     std::string_view text);

    // The tools: each takes the request id and the arguments object and returns
    // the finished reply line.
    std::optional<std::string> toolSearchLibrary(const nlohmann::json& id,
                                                 const nlohmann::json& arguments);
    std::optional<std::string> toolChapterScene(const nlohmann::json& id,
                                                const nlohmann::json& arguments);
    std::optional<std::string> toolCharacterBible(const nlohmann::json& id,
                                                  const nlohmann::json& arguments);
    std::optional<std::string> toolCrossBookSynthesis(const nlohmann::json& id,
                                                      const nlohmann::json& arguments);

private:
    std::optional<std::string> dispatch(const nlohmann::json& request);
    std::optional<std::string> handleToolCall(const nlohmann::json& id,
                                              const nlohmann::json& params);

    ZorvaneIndex& m_index;
    std::vector<std::filesystem::path> m_allowedRoots;
    std::mutex m_lock;  // guards m_callTimestamps only
    std::deque<std::chrono::system_clock::time_point> m_callTimestamps;
    DateProvider m_dateProvider;
};

}  // namespace zorv
