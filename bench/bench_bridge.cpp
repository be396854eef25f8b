// The bridge as an assistant meets it: cold start of ZorvaneMCP to its
// "initialize" reply against the reference filesystem server of the protocol's
// own project (node, npm), the median latency of a search call over a
// 120,000-beat library, a whole-library search call from spawn to reply beside
// the sqlite3 command-line shell running the same statement on the same file,
// and Google Benchmark cases of handleJSONLine.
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
#include "library/fts_match_expression.h"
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
constexpr int kSpawnSamples = 61;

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
    {"common word, one book up to page 60",
     R"({"query":"camino","book_id":"book-150","max_page":60})"},
    {"two words, whole library", R"({"query":"reloj tren"})"},
};

std::string searchLine(const char* arguments) {
    return std::string(
               R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"search_library","arguments":)") +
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

// Milliseconds from starting `command` to reading the first line it writes
// after `input` (or, with `untilEnd`, to the end of its output). Empty when it
// could not be started or its output lacks `expected`.
std::optional<double> spawnToReply(const std::vector<std::string>& command,
                                   const std::string& input, const std::string& expected,
                                   bool untilEnd = false) {
    const auto start = Clock::now();
    zorv::testing_support::ChildProcess child(command, {.searchPath = true});
    const bool sent = child.started() && (input.empty() || child.send(input));
    if (untilEnd) child.closeInput();
    std::string reply;
    if (sent) reply = untilEnd ? child.readAll() : child.readLine();
    const auto end = Clock::now();
    child.closeInput();
    child.closeOutput();
    if (!untilEnd) child.terminate();
    child.wait();
    if (reply.find(expected) == std::string::npos) return std::nullopt;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Milliseconds from starting the program to reading its reply to "initialize".
std::optional<double> coldStart(const std::vector<std::string>& command) {
    return spawnToReply(command, kInitialize, "\"result\"");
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
    const fs::path home =
        fs::temp_directory_path() / ("zorv-bench-bridge-" + std::to_string(::getpid()));
    fs::create_directories(home / "Documents");
    const auto ours = medianColdStart({ZORVANE_MCP_PATH, "--home", home.string()});
    const fs::path reference = fs::path(ZORV_MCP_CLIENT_DIR) /
                               "node_modules/@modelcontextprotocol/server-filesystem/dist/index.js";
    std::optional<double> theirs;
    if (fs::exists(reference))
        theirs = medianColdStart({"node", reference.string(), (home / "Documents").string()});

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
            samples.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        searchMedians.push_back(median(samples));
    }
    std::printf(
        "| measurement | ZorvaneMCP | reference filesystem server | ratio |\n|---|---|---|---|\n");
    if (ours && theirs) {
        std::printf(
            "| cold start to initialize reply, median of %d (ms) | %.2f | %.2f | %.1fx faster |\n",
            kColdStarts, *ours, *theirs, *theirs / *ours);
    } else {
        std::printf("| cold start to initialize reply, median of %d (ms) | %s | %s | - |\n",
                    kColdStarts, ours ? std::to_string(*ours).c_str() : "failed",
                    theirs ? std::to_string(*theirs).c_str() : "not installed");
    }
    for (std::size_t i = 0; i < std::size(kSearches); ++i) {
        std::printf("| search_library call, %s, %d beats, median of %d (ms) | %.2f | - | - |\n",
                    kSearches[i].label, kBooks * kBeatsPerBook, kSearchSamples, searchMedians[i]);
    }
    std::printf("\n");
    std::fflush(stdout);
    fs::remove_all(home);
}

// The statement the index runs for a search of the whole library, with the
// match expression and the limit written in, for the sqlite3 shell.
std::string wholeLibrarySearchStatement(const std::string& query, int limit) {
    std::string expression;
    for (char c : ftsMatchExpression(query)) {
        if (c == '\'') expression += '\'';
        expression += c;
    }
    return "SELECT b.id, b.book_id, b.chapter_index, b.chapter_title_es, b.chapter_title_en, "
           "b.page_index, "
           "b.beat_index, b.speaker_name, b.speaker_role, b.text_es, b.text_en, b.emotion_es, "
           "b.emotion_en, "
           "b.foley_cue, b.ambient_scene, b.visual_panel_index, b.is_technical FROM (SELECT rowid "
           "AS hit_rowid, "
           "bm25(scene_beats_fts) AS score FROM scene_beats_fts WHERE scene_beats_fts MATCH '" +
           expression + "' ORDER BY score, hit_rowid LIMIT " + std::to_string(limit) +
           ") AS hit JOIN scene_beats_fts f ON f.rowid = hit.hit_rowid JOIN scene_beats b ON b.id "
           "= f.beat_id "
           "ORDER BY hit.score, hit.hit_rowid;";
}

// One search_library call over the whole large library, from spawning
// ZorvaneMCP to its reply, beside the sqlite3 shell started on the same file
// with the same statement (spawn to the end of its output). The two are
// alternated so that both meet the same machine load. The peer's command:
//   sqlite3 FILE "$(statement printed below)"
void printSpawnComparison() {
    const fs::path home =
        fs::temp_directory_path() / ("zorv-bench-spawn-" + std::to_string(::getpid()));
    fs::create_directories(home / "Documents");
    const fs::path file = home / "Documents" / "large.sqlite";
    {
        ZorvaneIndex index(file);
        fillLargeLibrary(index);
    }
    const char* query = "camino";
    const int limit = 8;
    const std::vector<std::string> ours = {ZORVANE_MCP_PATH, "--home", home.string(), "--db",
                                           file.string()};
    const std::string request = searchLine(R"({"query":"camino","limit":8})") + "\n";
    const std::string statement = wholeLibrarySearchStatement(query, limit);
    const std::vector<std::string> peer = {"sqlite3", file.string(), statement};

    // Warm-up: the file's first opening by the bridge seeds the classics.
    const bool oursRuns = spawnToReply(ours, request, "\"result\"").has_value();
    const bool peerRuns = spawnToReply(peer, "", "|", true).has_value();
    std::vector<double> oursSamples, peerSamples;
    for (int i = 0; oursRuns && peerRuns && i < kSpawnSamples; ++i) {
        if (const auto sample = spawnToReply(ours, request, "\"result\""))
            oursSamples.push_back(*sample);
        if (const auto sample = spawnToReply(peer, "", "|", true)) peerSamples.push_back(*sample);
    }
    std::printf(
        "| whole-library search, spawn to reply, median of %d (ms) | ZorvaneMCP | sqlite3 shell | "
        "ours / peer "
        "(goal <= 1.2) |\n|---|---|---|---|\n",
        kSpawnSamples);
    if (oursSamples.empty() || peerSamples.empty()) {
        std::printf("| search_library \"%s\", limit %d | %s | %s | - |\n", query, limit,
                    oursRuns ? "ran" : "failed", peerRuns ? "ran" : "sqlite3 not installed");
    } else {
        const double o = median(oursSamples);
        const double p = median(peerSamples);
        std::printf("| search_library \"%s\", limit %d, %d beats | %.2f | %.2f | %.2f |\n", query,
                    limit, kBooks * kBeatsPerBook, o, p, o / p);
    }
    std::printf("\npeer: sqlite3 %s \"%s\"\n\n", file.filename().c_str(), statement.c_str());
    std::fflush(stdout);
    fs::remove_all(home);
}

struct SeededService {
    SeededService() : index(std::nullopt), service(index, {}, steppingClock()) {
        index.seedBundledClassicsIfNeeded();
    }
    ZorvaneIndex index;
    ZorvaneMCPService service;
};

SeededService& seeded() {
    static SeededService instance;
    return instance;
}

void BM_Ping(benchmark::State& state) {
    auto& service = seeded().service;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            service.handleJSONLine(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
}
BENCHMARK(BM_Ping);

void BM_ToolsList(benchmark::State& state) {
    auto& service = seeded().service;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            service.handleJSONLine(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"));
}
BENCHMARK(BM_ToolsList);

void BM_SearchClassics(benchmark::State& state) {
    auto& service = seeded().service;
    const std::string line =
        R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"search_library",)"
        R"("arguments":{"query":"Holmes niebla","limit":8}}})";
    for (auto _ : state) benchmark::DoNotOptimize(service.handleJSONLine(line));
}
BENCHMARK(BM_SearchClassics);

}  // namespace

int main(int argc, char** argv) {
    printTable();
    printSpawnComparison();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
