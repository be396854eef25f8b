// The 3D Room under idle connections, side by side in one run: the latency of
// a request with no other client against the same with 200 silent sockets held
// open (rounds alternated), and `wrk -t4 -c64` with and without those sockets,
// counting how many of them the server closed meanwhile. wrk runs when it is on
// the PATH (Debian's wrk). By hand, against any server on PORT:
//   wrk -t4 -c64 -d3s http://127.0.0.1:PORT/api/state
#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/room_test_client.h"
#include "room/spatial_webxr_server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIdleSockets = 200;
constexpr int kRounds = 8;
constexpr int kRequestsPerRound = 500;
constexpr const char* kRequest = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

const zorv::SpatialSceneSnapshot kScene{"Banco", "Autora",   "Uno",    1,
                                        2,       "Narrador", "Texto.", "Lluvia"};

struct IdleSockets {
    std::vector<int> fds;
    IdleSockets(std::uint16_t port, int count) {
        for (int i = 0; i < count; ++i) {
            const int fd = room_test::connectLoopback(port);
            if (fd >= 0) fds.push_back(fd);
        }
        // Connected is not yet accepted: give the server a moment to take them all.
        usleep(50'000);
    }
    ~IdleSockets() {
        for (int fd : fds) ::close(fd);
    }
    // Sockets the server has closed (a silent socket reads end of stream).
    int closedCount() const {
        int closed = 0;
        for (int fd : fds) {
            char byte;
            if (::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) >= 0) ++closed;
        }
        return closed;
    }
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void measureRound(std::uint16_t port, std::vector<double>& samples) {
    for (int i = 0; i < kRequestsPerRound; ++i) {
        const auto begin = Clock::now();
        const std::string reply = room_test::exchange(port, kRequest);
        const auto end = Clock::now();
        if (reply.starts_with("HTTP/1.1 200 OK\r\n")) {
            samples.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        }
    }
}

struct WrkResult {
    double requestsPerSecond = 0;
    std::string socketErrors = "none";
};

// Runs `wrk -t4 -c64 -d3s URL`; none when wrk is missing or fails.
std::optional<WrkResult> runWrk(std::uint16_t port) {
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/api/state";
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const char* argv[] = {"wrk", "-t4", "-c64", "-d3s", url.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, "wrk", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;

    WrkResult result;
    if (const auto at = text.find("Requests/sec:"); at != std::string::npos) {
        result.requestsPerSecond = std::atof(text.c_str() + at + 13);
    }
    if (const auto at = text.find("Socket errors:"); at != std::string::npos) {
        result.socketErrors = text.substr(at + 15, text.find('\n', at) - at - 15);
    }
    return result;
}

}  // namespace

int main() {
    zorv::SpatialWebXRServer server(kScene);
    server.start(0, false);
    const std::uint16_t port = server.activePort();
    if (port == 0) {
        std::fprintf(stderr, "bench_room: the room did not start\n");
        return 1;
    }

    std::vector<double> quiet, crowded;
    for (int round = 0; round < kRounds; ++round) {
        // Alternate which condition goes first, so drift favours neither.
        for (int step = 0; step < 2; ++step) {
            if ((round + step) % 2 == 0) {
                measureRound(port, quiet);
            } else {
                IdleSockets idle(port, kIdleSockets);
                measureRound(port, crowded);
            }
        }
    }

    std::printf(
        "| 3D Room, one client, %d requests each | no idle sockets | %d idle sockets | ratio |\n",
        kRounds * kRequestsPerRound, kIdleSockets);
    std::printf("|---|---|---|---|\n");
    for (const auto& [label, p] :
         {std::pair{"median latency (us)", 0.5}, {"99th percentile (us)", 0.99}}) {
        const double a = percentile(quiet, p), b = percentile(crowded, p);
        std::printf("| %s | %.1f | %.1f | %.2f |\n", label, a, b, a > 0 ? b / a : 0);
    }

    const auto alone = runWrk(port);
    std::optional<WrkResult> beside;
    int closedByServer = 0;
    int idleCount = 0;
    if (alone) {
        IdleSockets idle(port, kIdleSockets);
        idleCount = static_cast<int>(idle.fds.size());
        beside = runWrk(port);
        closedByServer = idle.closedCount();
    }
    std::printf(
        "\n| `wrk -t4 -c64 -d3s` on /api/state | no idle sockets | %d idle sockets | ratio |\n",
        kIdleSockets);
    std::printf("|---|---|---|---|\n");
    if (alone && beside) {
        std::printf("| requests/s | %.0f | %.0f | %.2f |\n", alone->requestsPerSecond,
                    beside->requestsPerSecond,
                    alone->requestsPerSecond > 0
                        ? beside->requestsPerSecond / alone->requestsPerSecond
                        : 0);
        std::printf("| socket errors | %s | %s | |\n", alone->socketErrors.c_str(),
                    beside->socketErrors.c_str());
        std::printf("| idle sockets closed by the server | - | %d of %d | |\n", closedByServer,
                    idleCount);
    } else {
        std::printf("| (wrk not found on the PATH: apt-get install wrk) | - | - | - |\n");
    }
    return 0;
}
