/*
 * Runs a real SpatialWebXRServer over loopback TCP and compares whole responses byte for byte. The
 * expected bytes are a hand-written JSON string or the output of renderRoomPage, each wrapped in
 * the same header block. The fixture gives each of its tests a stopped server; a test may change
 * the snapshot before or after starting it, then talks to the port it reads back through the
 * blocking client in room_test. The two limit tests build their own servers, because limits go in
 * through the constructor.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include "room/lan_address.h"
#include "room/room_page.h"
#include "room/spatial_webxr_server.h"
#include "room_test_client.h"

using namespace std::chrono_literals;
using zorv::SpatialSceneSnapshot;
using zorv::SpatialWebXRServer;

namespace {

const SpatialSceneSnapshot kScene{"Viaje / Ida", "Autora",  "Uno",   2, 9,
                                  "Narrador",    "Llovía.", "Lluvia"};

// Written by hand instead of calling the encoder, so a change in key order, spacing or the escaped
// slash fails here.
const std::string kSceneJson =
    R"({"bookTitle":"Viaje \/ Ida","author":"Autora","chapterTitle":"Uno","pageIndex":2,"totalPages":9,)"
    R"("speakerName":"Narrador","excerpt":"Llovía.","ambientTitle":"Lluvia"})";

std::string jsonResponse(const std::string& body) {
    // The length is in bytes, not characters: "Llovía." has 7 characters but adds 8 to the count.
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

std::string pageResponse(const SpatialSceneSnapshot& scene) {
    // Uses the renderer itself for the body, so a mismatch points to the headers, the sending or
    // the snapshot in use, not to the page's wording.
    const std::string body = zorv::renderRoomPage(scene);
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

class RoomServer : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, so tests running side by side do not compete for
    // one. The real number is known only after start returns.
    std::uint16_t startOnFreePort() {
        const std::string address = m_server.start(0, false);
        EXPECT_TRUE(m_server.isRunning());
        EXPECT_NE(m_server.activePort(), 0);
        EXPECT_EQ(address, "http://127.0.0.1:" + std::to_string(m_server.activePort()));
        return m_server.activePort();
    }

    SpatialWebXRServer m_server{kScene};
};

}  // namespace

TEST_F(RoomServer, AnswersEachRequestWithTheExactBytes) {
    const std::uint16_t port = startOnFreePort();
    struct Case {
        const char* name;
        std::string request;
        std::string response;
    };
    // A browser page whose own host name resolves to loopback would send that name in Host.
    // Refusing it, with an empty body, keeps such a page from reading the state.
    const std::string forbidden =
        "HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 0\r\n"
        "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    // The state route goes by prefix, so "?t=1" and "/api/statefoo" both get JSON, and POST is
    // answered like GET. Other input, even malformed, gets the page; invalid UTF-8 does too,
    // although its path begins with /api/state. A missing Host is accepted, and the port inside
    // Host need not be the listening one. "hello" never ends its headers, so its answer must begin
    // within the client's 3-second timeout.
    const Case cases[] = {
        {"GET state", "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
         jsonResponse(kSceneJson)},
        {"POST state",
         "POST /api/state HTTP/1.1\r\nHost: localhost:8765\r\nContent-Length: 2\r\n\r\n{}",
         jsonResponse(kSceneJson)},
        {"state with query", "GET /api/state?t=1 HTTP/1.1\r\n\r\n", jsonResponse(kSceneJson)},
        {"state prefix", "GET /api/statefoo HTTP/1.1\r\n\r\n", jsonResponse(kSceneJson)},
        {"root", "GET / HTTP/1.1\r\nHost: 127.0.0.1:8765\r\n\r\n", pageResponse(kScene)},
        {"index", "GET /index.html HTTP/1.1\r\n\r\n", pageResponse(kScene)},
        {"method only", "GET\r\n\r\n", pageResponse(kScene)},
        {"not http", "hello", pageResponse(kScene)},
        {"empty", "", pageResponse(kScene)},
        {"not utf-8", "GET /api/state\xc3\x28 HTTP/1.1\r\n\r\n", pageResponse(kScene)},
        {"rebound host", "GET /api/state HTTP/1.1\r\nHost: attacker.example:8765\r\n\r\n",
         forbidden},
    };
    for (const auto& c : cases)
        EXPECT_EQ(room_test::exchange(port, c.request), c.response) << c.name;
}

TEST_F(RoomServer, ServesTheSnapshotGivenLast) {
    const std::uint16_t port = startOnFreePort();
    SpatialSceneSnapshot next = kScene;
    next.pageIndex = 3;
    next.excerpt = "Amaneció.";
    // The request follows at once, so the new snapshot must be in effect when this call returns,
    // with no restart.
    m_server.updateSnapshot(next);
    const std::string body = room_test::exchange(port, "GET /api/state HTTP/1.1\r\n\r\n");
    EXPECT_NE(body.find(R"("pageIndex":3)"), std::string::npos) << body;
    EXPECT_NE(body.find("Amaneció."), std::string::npos);
    EXPECT_EQ(room_test::exchange(port, "GET / HTTP/1.1\r\n\r\n"), pageResponse(next));
}

TEST_F(RoomServer, SnapshotGivenWhileStoppedIsServedAfterStart) {
    SpatialSceneSnapshot next = kScene;
    next.bookTitle = "Otro";
    m_server.updateSnapshot(next);
    const std::uint16_t port = startOnFreePort();
    EXPECT_NE(
        room_test::exchange(port, "GET /api/state HTTP/1.1\r\n\r\n").find(R"("bookTitle":"Otro")"),
        std::string::npos);
}

TEST_F(RoomServer, PortTakenFailsTheStartAndLeavesItStopped) {
    SpatialWebXRServer first(kScene);
    first.start(0, false);
    const std::uint16_t taken = first.activePort();
    // With 0 here, the start below would ask for a free port and succeed instead of failing.
    ASSERT_NE(taken, 0);

    EXPECT_THROW(m_server.start(taken, false), std::system_error);
    EXPECT_FALSE(m_server.isRunning());
    EXPECT_EQ(m_server.activePort(), 0);
    // The failed start must not disturb the server that already holds the port.
    EXPECT_EQ(room_test::exchange(taken, "GET /api/state HTTP/1.1\r\n\r\n"),
              jsonResponse(kSceneJson));
}

TEST_F(RoomServer, StopThenStartOnTheSamePortWorksAgain) {
    const std::uint16_t port = startOnFreePort();
    // The server closes this connection first, so TCP may keep the port in a waiting state for a
    // while. The restart below has to succeed in spite of that.
    ASSERT_EQ(room_test::exchange(port, "GET /api/state HTTP/1.1\r\n\r\n"),
              jsonResponse(kSceneJson));

    m_server.stop();
    EXPECT_FALSE(m_server.isRunning());
    EXPECT_EQ(m_server.activePort(), 0);
    EXPECT_FALSE(m_server.exposeOnLAN());
    EXPECT_EQ(room_test::exchange(port, "GET / HTTP/1.1\r\n\r\n"), "<no connection>");
    m_server.stop();  // stopping twice is harmless

    EXPECT_EQ(m_server.start(port, false), "http://127.0.0.1:" + std::to_string(port));
    EXPECT_TRUE(m_server.isRunning());
    EXPECT_EQ(m_server.activePort(), port);
    EXPECT_EQ(room_test::exchange(port, "GET /api/state HTTP/1.1\r\n\r\n"),
              jsonResponse(kSceneJson));

    // A second start replaces the running listener.
    m_server.start(port, false);
    EXPECT_EQ(room_test::exchange(port, "GET /api/state HTTP/1.1\r\n\r\n"),
              jsonResponse(kSceneJson));
}

TEST_F(RoomServer, LocalNetworkChoiceIsKeptAfterStop) {
    const std::string address = m_server.start(0, true);
    EXPECT_TRUE(m_server.exposeOnLAN());
    const std::string port = std::to_string(m_server.activePort());
    const auto lan = zorv::firstLANIPv4Address();
    // A machine without a LAN address falls back to loopback in the returned address.
    EXPECT_EQ(address, "http://" + lan.value_or("127.0.0.1") + ":" + port);
    m_server.stop();
    // Unlike activePort, which returns to 0, this is a setting that outlives the listener.
    EXPECT_TRUE(m_server.exposeOnLAN());
}

TEST_F(RoomServer, ClientThatSendsABodyStillGetsItsResponse) {
    // A large page to a slow reader that sent more than one receive: closing
    // with the body unread would reset the connection and cut the page short.
    SpatialSceneSnapshot big = kScene;
    big.excerpt = std::string(300000, 'e');
    m_server.updateSnapshot(big);
    const std::uint16_t port = startOnFreePort();

    // Opened by hand because the small receive buffer has to be set before connecting, and
    // connectLoopback connects at once.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    timeval timeout{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(room_test::sendAll(
        fd, "POST / HTTP/1.1\r\nContent-Length: 60000\r\n\r\n" + std::string(60000, 'x')));
    // Nothing is read during the pause, so the 300,000-byte excerpt cannot fit in the client's
    // buffer and the server faces a full receive window.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(room_test::readToEnd(fd), pageResponse(big));
    ::close(fd);
}

TEST(RoomServerLimits, SilentConnectionsDoNotStallOthersAndAreClosedAtTheDeadline) {
    zorv::RoomServerLimits limits;
    limits.receiveDeadline = 300ms;
    SpatialWebXRServer server(kScene, limits);
    server.start(0, false);
    const std::uint16_t port = server.activePort();

    // Both ends live in this process, so 200 connections can take about 400 descriptors; a larger
    // count may meet the process limit.
    const std::vector<int> silent = room_test::connectSilently(port, 200);
    ASSERT_EQ(silent.size(), 200u);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(room_test::exchange(port, "GET /api/state HTTP/1.1\r\n\r\n"),
              jsonResponse(kSceneJson));
    // Waiting out the silent connections one after another would take 200 × 300 ms = 60 s.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);

    // Past the deadline the server has closed the silent ones without a word.
    EXPECT_TRUE(room_test::closedSilently(silent.front()));
    for (int fd : silent) ::close(fd);
}

TEST(RoomServerLimits, WhenFullTheOldestWaitingConnectionGivesWay) {
    zorv::RoomServerLimits limits;
    limits.maxConnections = 4;
    SpatialWebXRServer server(kScene, limits);
    server.start(0, false);
    const std::uint16_t port = server.activePort();

    std::vector<int> silent;
    // With room for 4, connections 5 to 8 remain after this loop. The request below then pushes
    // out the fifth, so the first is gone and the last is still open.
    for (int i = 0; i < 8; ++i) silent.push_back(room_test::connectLoopback(port));
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(room_test::exchange(port, "GET /api/state HTTP/1.1\r\n\r\n"),
              jsonResponse(kSceneJson));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    EXPECT_TRUE(room_test::closedSilently(silent.front()));  // evicted
    EXPECT_TRUE(room_test::sendAll(silent.back(), "GET /api/state HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(room_test::readToEnd(silent.back()), jsonResponse(kSceneJson));  // still served
    for (int fd : silent) ::close(fd);
}
