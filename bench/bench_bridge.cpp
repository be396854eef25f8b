// The bridge as an assistant meets it: cold start of ZorvaneMCP to its
// "initialize" reply against the reference filesystem server of the protocol's
// own project (node, npm), the median latency of a search call over a
// 120,000-beat library, and Google Benchmark cases of handleJSONLine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "generated_library.h"
#include "library/zorvane_index.h"
#include "mcp/zorvane_mcp_service.h"
#include "support/child_process.h"

using namespace zorv;
using namespace zorv::bench;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kColdStarts = 20;
constexpr int kSearchSamples = 41;

const std::string kInitialize =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
    R"("capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})"
    "\n";
struct SearchCase {
    const char* label;
    const char* arguments;
};
const SearchCase kSearches[] = {
    {"common word, whole library", R"({"query":"camino"})"},
    {"common word, one book up to page 60", R"({"query":"camino","book_id":"book-150","max_page":60})"},
    {"two words, whole library", R"({"query":"reloj tren"})"},
};

std::string searchLine(const char* arguments) {
    return std::string(R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"search_library","arguments":)") +
           arguments + "}}";
}

// A clock a minute further on at every reading, so the rate limit never answers
// in place of the tools.
ZorvaneMCPService::DateProvider steppingClock() {
    auto now = std::make_shared<std::chrono::system_clock::time_point>();
    return [now] { return *now += std::chrono::seconds(61); };
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from starting the program to reading its reply to "initialize".
std::optional<double> coldStart(const std::vector<std::string>& command) {
    const auto start = Clock::now();
    zorv::testing_support::ChildProcess child(command, {.searchPath = true});
    const bool sent = child.send(kInitialize);
    const std::string reply = sent ? child.readLine() : "";
    const auto end = Clock::now();
    child.closeInput();
    child.closeOutput();
    child.terminate();
    child.wait();
    if (reply.find("\"result\"") == std::string::npos) return std::nullopt;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

std::optional<double> medianColdStart(const std::vector<std::string>& command) {
    if (!coldStart(command)) return std::nullopt;  // warm-up: caches, the library's first seeding
    std::vector<double> samples;
    for (int i = 0; i < kColdStarts; ++i) {
        const auto sample = coldStart(command);
        if (!sample) return std::nullopt;
        samples.push_back(*sample);
    }
    return median(samples);
}

void printTable() {
    const fs::path home = fs::temp_directory_path() / ("zorv-bench-bridge-" + std::to_string(::getpid()));
    fs::create_directories(home / "Documents");
    const auto ours = medianColdStart({ZORVANE_MCP_PATH, "--home", home.string()});
    const fs::path reference = fs::path(ZORV_MCP_CLIENT_DIR) / "node_modules/@modelcontextprotocol/server-filesystem/dist/index.js";
    std::optional<double> theirs;
    if (fs::exists(reference)) theirs = medianColdStart({"node", reference.string(), (home / "Documents").string()});

    ZorvaneIndex index(home / "large.sqlite");
    fillLargeLibrary(index);
    ZorvaneMCPService service(index, {}, steppingClock());
    std::vector<double> searchMedians;
    for (const auto& search : kSearches) {
        const std::string line = searchLine(search.arguments);
        std::vector<double> samples;
        for (int i = 0; i < kSearchSamples; ++i) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(service.handleJSONLine(line));
            samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        searchMedians.push_back(median(samples));
    }
    std::printf("| measurement | ZorvaneMCP | reference filesystem server | ratio |\n|---|---|---|---|\n");
    if (ours && theirs) {
        std::printf("| cold start to initialize reply, median of %d (ms) | %.2f | %.2f | %.1fx faster |\n", kColdStarts,
                    *ours, *theirs, *theirs / *ours);
    } else {
        std::printf("| cold start to initialize reply, median of %d (ms) | %s | %s | - |\n", kColdStarts,
                    ours ? std::to_string(*ours).c_str() : "failed", theirs ? std::to_string(*theirs).c_str() : "not installed");
    }
    for (std::size_t i = 0; i < std::size(kSearches); ++i) {
        std::printf("| search_library call, %s, %d beats, median of %d (ms) | %.2f | - | - |\n", kSearches[i].label,
                    kBooks * kBeatsPerBook, kSearchSamples, searchMedians[i]);
    }
    std::printf("\n");
    std::fflush(stdout);
    fs::remove_all(home);
}

struct SeededService {
    SeededService() : index(std::nullopt), service(index, {}, steppingClock()) { index.seedBundledClassicsIfNeeded(); }
    ZorvaneIndex index;
    ZorvaneMCPService service;
};

SeededService& seeded() {
    static SeededService instance;
    return instance;
}

void BM_Ping(benchmark::State& state) {
    auto& service = seeded().service;
    for (auto _ : state) benchmark::DoNotOptimize(service.handleJSONLine(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
}
BENCHMARK(BM_Ping);

void BM_ToolsList(benchmark::State& state) {
    auto& service = seeded().service;
    for (auto _ : state) benchmark::DoNotOptimize(service.handleJSONLine(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"));
}
BENCHMARK(BM_ToolsList);

void BM_SearchClassics(benchmark::State& state) {
    auto& service = seeded().service;
    const std::string line = R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"search_library",)"
                             R"("arguments":{"query":"Holmes niebla","limit":8}}})";
    for (auto _ : state) benchmark::DoNotOptimize(service.handleJSONLine(line));
}
BENCHMARK(BM_SearchClassics);

}  // namespace

int main(int argc, char** argv) {
    printTable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
