// Any bytes as one request line of the protocol service: every line gets either
// no reply (a notification) or exactly one well-formed JSON reply on one line,
// never a crash, a hang or a raw line break.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "library/zorvane_index.h"
#include "mcp/zorvane_mcp_service.h"

namespace {

struct Fixture {
    Fixture() : index(std::nullopt), service(index, {"/tmp"}, [this] { return tick(); }) {
        try {
            index.seedBundledClassicsIfNeeded();
        } catch (const std::exception&) {
        }
    }
    // Each call a minute later than the last, so the rate limit never hides the tools.
    std::chrono::system_clock::time_point tick() {
        now += std::chrono::seconds(61);
        return now;
    }
    zorv::ZorvaneIndex index;
    std::chrono::system_clock::time_point now{};
    zorv::ZorvaneMCPService service;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto reply = fixture.service.handleJSONLine(line);
    if (!reply) return 0;
    if (reply->find('\n') != std::string::npos) std::abort();
    const auto parsed = nlohmann::json::parse(*reply, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || parsed.size() != 3 ||
        parsed.value("jsonrpc", "") != "2.0") {
        std::abort();
    }
    return 0;
}
