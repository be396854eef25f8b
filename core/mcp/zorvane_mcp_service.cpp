/*
 * Turns one JSON-RPC request line into one reply line. handleJSONLine settles whether the line is
 * readable, then dispatch picks the method, and a tools/call goes on to handleToolCall, which
 * passes it through the rate limit, the name check and the path check before a tool method runs.
 * Replies are built on a common envelope and encoded at the end, so a failure at any stage can
 * still be answered in the same form. What calls change in the service itself is the list of
 * recent call instants, kept under its own lock.
 */
#include "mcp/zorvane_mcp_service.h"

#include <array>
#include <utility>

#include "json/json_reader.h"
#include "json/json_writer.h"
#include "library/zorvane_index.h"
#include "mcp/mcp_arguments.h"
#include "mcp/safe_path_validator.h"

namespace zorv {
namespace {

using Json = nlohmann::json;

constexpr int kInvalidRequest = -32700;
constexpr int kUnsupportedMethod = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kRateLimited = -32029;
constexpr int kInternalError = -32603;

constexpr const char* kInvalidRequestMessage = "Invalid JSON-RPC request";
constexpr const char* kUnsupportedMethodPrefix = "Unsupported method: ";
constexpr const char* kRateLimitedMessage = "Rate limit exceeded; retry in a moment.";
constexpr const char* kMissingToolNameMessage = "Missing tool name.";
constexpr const char* kPathRejectedMessage = "Path rejected: outside authorized user container.";
constexpr const char* kUnknownToolPrefix = "Unknown read-only tool: ";
constexpr const char* kInternalErrorMessage = "Internal error";
constexpr const char* kDamagedLibraryFile = "The library file ";
constexpr const char* kDamagedLibrary = "The library";
constexpr const char* kDamagedSuffix = " is damaged and cannot be read (";

constexpr const char* kOldestProtocolVersion = "2024-11-05";
// initializeResult echoes a requested version found here and otherwise answers with the oldest
// one, so "2025-03-26" comes back unchanged while "2023-01-01" gets "2024-11-05". A version
// belongs in this list once the replies built below satisfy it.
constexpr std::array<std::string_view, 3> kSupportedProtocolVersions = {"2025-06-18", "2025-03-26",
                                                                        "2024-11-05"};
constexpr const char* kInstructions =
    "Read-only local Zorvane bridge enforcing anti-spoiler bounds and anchor photo continuity.";

constexpr auto kRateWindow = std::chrono::seconds(60);

// The id goes back with the JSON type it came in, so a client that sent "7" does not get the
// number 7. The caller adds either "result" or "error" to the envelope, never both.
Json replyEnvelope(const Json& id) {
    Json reply = Json::object();
    reply["jsonrpc"] = "2.0";
    reply["id"] = id;
    return reply;
}

// Invalid UTF-8, for instance in a method name repeated in an error message, is replaced rather
// than refused. An encoding error that still occurs becomes an empty optional instead of an
// exception; toolResultReply relies on that to put "{}" in place of the payload.
std::optional<std::string> encode(const Json& reply) {
    try {
        return zorv::json::writeSortedLine(reply, zorv::json::InvalidUtf8::replace);
    } catch (const zorv::json::JsonEncodingError&) {
        return std::nullopt;
    }
}

Json initializeResult(const Json& params) {
    std::string negotiated = kOldestProtocolVersion;
    const auto requested = mcp::textArgument(params, "protocolVersion");
    if (requested) {
        for (const auto version : kSupportedProtocolVersions) {
            if (*requested == version) negotiated = std::string(version);
        }
    }
    return Json{
        {"protocolVersion", negotiated},
        {"capabilities", {{"tools", {{"listChanged", false}}}}},
        {"serverInfo",
         {{"name", ZorvaneMCPService::serverName}, {"version", ZorvaneMCPService::serverVersion}}},
        {"instructions", kInstructions}};
}

Json property(const char* type, const char* description) {
    return Json{{"type", type}, {"description", description}};
}

Json tool(const char* name, const char* description, Json properties) {
    return Json{{"name", name},
                {"description", description},
                {"inputSchema", {{"type", "object"}, {"properties", std::move(properties)}}}};
}

}  // namespace

// The order of allowedRoots is kept, because validatePath tries them in turn. dateProvider must
// hold a callable: an empty one goes unnoticed here, but the first tools/call would throw
// std::bad_function_call, which handleJSONLine answers as an internal error.
ZorvaneMCPService::ZorvaneMCPService(ZorvaneIndex& index,
                                     std::vector<std::filesystem::path> allowedRoots,
                                     DateProvider dateProvider)
    : m_index(index),
      m_allowedRoots(std::move(allowedRoots)),
      m_dateProvider(std::move(dateProvider)) {}

// The tool names must match the strings compared in handleToolCall, or a tool offered here is
// answered as unknown when called. The range 1..15 in the text of "limit" is written by hand and
// has to change together with maxSearchLimit.
Json ZorvaneMCPService::toolDefinitions() {
    Json tools = Json::array();
    tools.push_back(tool(
        "search_library",
        "Read-only search across local Zorvane books with optional anti-spoiler max_page bound.",
        {{"query", property("string", "Search keywords (leave empty to list books)")},
         {"book_id", property("string", "Optional book identifier")},
         {"max_page", property("integer", "Hard upper page limit for spoiler-safe queries")},
         {"limit", property("integer", "Max results (1..15)")}}));
    tools.push_back(tool(
        "get_chapter_scene",
        "Read-only retrieval of scene beats, Foley cues, ambient profile, and Anchor Photo profile "
        "for visual generation.",
        {{"book_id", property("string", "Book identifier")},
         {"max_page", property("integer", "Maximum page to include")}}));
    tools.push_back(tool(
        "get_character_bible_spoiler_safe",
        "Read-only character bible strictly capped at or below the reader's current bookmark page "
        "(zero spoilers).",
        {{"book_id", property("string", "Book identifier")},
         {"max_page", property("integer", "Optional lower page cap")}}));
    tools.push_back(tool(
        "cross_book_synthesis",
        "Read-only Deep Author synthesis across all indexed books in the local collection with "
        "exact page citations.",
        {{"topic", property("string", "Theme or comparative question across books")}}));
    return tools;
}

ZorvaneMCPService::DateProvider ZorvaneMCPService::monotonicClock() {
    return [] {
        using std::chrono::system_clock;
        // The two clocks may tick in different units, so the time since the steady clock's epoch
        // is converted before it is wrapped as a system_clock instant. Differences between such
        // instants stay meaningful, and allowToolCall uses nothing else.
        const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
        return system_clock::time_point(
            std::chrono::duration_cast<system_clock::duration>(sinceStart));
    };
}

bool ZorvaneMCPService::allowToolCall() {
    std::lock_guard guard(m_lock);
    // Read under the lock, so that concurrent calls append their instants in the order they were
    // taken and the provider is not entered twice at once from here.
    const auto now = m_dateProvider();
    // Not just from the front: after the clock has stepped back, a stale instant
    // can stand behind a newer one.
    std::erase_if(m_callTimestamps, [&](const auto& t) { return now - t > kRateWindow; });
    // A refused call is not recorded, so retrying does not prolong the wait. With 45 calls at
    // second 0, one at second 60 is still refused, since an instant expires when it is more than
    // 60 seconds old; just after that the list empties and calls pass again.
    if (m_callTimestamps.size() >= static_cast<std::size_t>(maxCallsPerMinute)) return false;
    m_callTimestamps.push_back(now);
    return true;
}

std::optional<std::string> ZorvaneMCPService::errorReply(const Json& id, int code,
                                                         std::string_view message) {
    Json reply = replyEnvelope(id);
    reply["error"] = Json{{"code", code}, {"message", std::string(message)}};
    return encode(reply);
}

namespace {

std::optional<std::string> toolReply(const Json& id, std::string text, bool isError) {
    Json reply = replyEnvelope(id);
    // Json::array is spelled out so that "content" is a list even with its single entry, rather
    // than leaving the library to infer array or object from the braces.
    reply["result"] =
        Json{{"content", Json::array({Json{{"type", "text"}, {"text", std::move(text)}}})},
             {"isError", isError}};
    return encode(reply);
}

}  // namespace

std::optional<std::string> ZorvaneMCPService::toolResultReply(const Json& id, const Json& payload) {
    // The payload is encoded twice: first into a JSON text of its own, then as a string inside the
    // reply. A payload {"a":1} thus travels as "text":"{\"a\":1}", and the client has to parse
    // that string again.
    return toolReply(id, encode(payload).value_or("{}"), false);
}

std::optional<std::string> ZorvaneMCPService::toolErrorReply(const Json& id,
                                                             std::string_view text) {
    return toolReply(id, std::string(text), true);
}

std::optional<std::string> ZorvaneMCPService::handleJSONLine(std::string_view line) {
    // Checked before parsing, so an oversized line costs no parsing work; a line of exactly
    // kMaxLineBytes is still read. The id is unknown at this point, hence the null.
    if (line.size() > kMaxLineBytes)
        return errorReply(nullptr, kInvalidRequest, kInvalidRequestMessage);
    Json request;
    try {
        request = zorv::json::parseJson(line, kMaxNestingDepth);
    } catch (const zorv::json::JsonDecodingError&) {
        return errorReply(nullptr, kInvalidRequest, kInvalidRequestMessage);
    }
    // Numbers beyond the double range cannot be written back; such a line is as
    // unreadable as broken JSON.
    if (!request.is_object() || !zorv::json::allNumbersFinite(request)) {
        return errorReply(nullptr, kInvalidRequest, kInvalidRequestMessage);
    }
    const auto method = request.find("method");
    if (method == request.end() || !method->is_string()) {
        return errorReply(nullptr, kInvalidRequest, kInvalidRequestMessage);
    }
    const auto idMember = request.find("id");
    // Copied before the try block, so that the handler below can still address its error reply to
    // the right request.
    const Json id = idMember == request.end() ? Json(nullptr) : *idMember;
    try {
        return dispatch(request);
    } catch (const std::exception&) {
        // A fault below (allocation, an index error that escaped) still gets an
        // answer, so the assistant never waits for a reply that will not come.
        return errorReply(id, kInternalError, kInternalErrorMessage);
    }
}

std::optional<std::string> ZorvaneMCPService::dispatch(const Json& request) {
    // at and get_ref throw unless "method" is present and a string, which handleJSONLine has
    // already established. The reference points into request and is valid as long as request is.
    const std::string& method = request.at("method").get_ref<const std::string&>();
    const auto idMember = request.find("id");
    // Both conditions count: a "notifications/" method that carries an id, even a null one, goes
    // on and is answered as unsupported, and any other method without an id is answered with a
    // null id.
    if (idMember == request.end() && method.starts_with("notifications/")) return std::nullopt;
    const Json id = idMember == request.end() ? Json(nullptr) : *idMember;

    const auto paramsMember = request.find("params");
    // Params of another type, such as an array, count as empty, so a tools/call sent that way is
    // answered with the missing-name error.
    const Json params =
        paramsMember != request.end() && paramsMember->is_object() ? *paramsMember : Json::object();

    if (method == "initialize") {
        Json reply = replyEnvelope(id);
        reply["result"] = initializeResult(params);
        return encode(reply);
    }
    if (method == "ping") {
        Json reply = replyEnvelope(id);
        reply["result"] = Json::object();
        return encode(reply);
    }
    if (method == "tools/list") {
        Json reply = replyEnvelope(id);
        reply["result"] = Json{{"tools", toolDefinitions()}};
        return encode(reply);
    }
    if (method == "tools/call") return handleToolCall(id, params);
    return errorReply(id, kUnsupportedMethod, kUnsupportedMethodPrefix + method);
}

std::optional<std::string> ZorvaneMCPService::handleToolCall(const Json& id, const Json& params) {
    // Taken first, so a call with no name, a rejected path or an unknown tool also uses up one of
    // the 45 places.
    if (!allowToolCall()) return errorReply(id, kRateLimited, kRateLimitedMessage);
    const auto name = mcp::textArgument(params, "name");
    if (!name) return errorReply(id, kInvalidParams, kMissingToolNameMessage);
    const auto argumentsMember = params.find("arguments");
    const Json arguments = argumentsMember != params.end() && argumentsMember->is_object()
                               ? *argumentsMember
                               : Json::object();

    // Checked before the tool is chosen, so a path outside the allowed roots is refused whichever
    // tool is named.
    if (const auto resourcePath = mcp::textArgument(arguments, "resource_path")) {
        if (!SafePathValidator::validatePath(*resourcePath, m_allowedRoots)) {
            return errorReply(id, kInvalidParams, kPathRejectedMessage);
        }
    }

    try {
        if (*name == "search_library") return toolSearchLibrary(id, arguments);
        if (*name == "get_chapter_scene") return toolChapterScene(id, arguments);
        if (*name == "get_character_bible_spoiler_safe") return toolCharacterBible(id, arguments);
        if (*name == "cross_book_synthesis") return toolCrossBookSynthesis(id, arguments);
    } catch (const ZorvError& error) {
        // Any other index error goes on to handleJSONLine, which answers with a general internal
        // error and leaves its details out.
        if (!ZorvaneIndex::isDamage(error)) throw;
        // Said as the tool's own failure: no answer from a damaged file passes
        // for the library's whole content.
        const auto& file = m_index.databaseURL();
        const std::string subject =
            file ? kDamagedLibraryFile + file->string() : std::string(kDamagedLibrary);
        return toolErrorReply(id, subject + kDamagedSuffix + error.description() + ").");
    }
    return errorReply(id, kUnsupportedMethod, kUnknownToolPrefix + *name);
}

}  // namespace zorv
