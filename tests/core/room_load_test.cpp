#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "room/spatial_webxr_server.h"
#include "room_test_client.h"

using namespace std::chrono_literals;

namespace {

const zorv::SpatialSceneSnapshot kScene{"Carga", "Autora",   "Uno",    1,
                                        2,       "Narrador", "Texto.", "Lluvia"};

}  // namespace

// Bounded load on loopback: 20,000 requests from 64 concurrent clients, each a
// full connect-request-response-close round, every one answered exactly.
TEST(RoomLoad, TwentyThousandRequestsOverSixtyFourConnectionsAllSucceed) {
    zorv::SpatialWebXRServer server(kScene);
    server.start(0, false);
    const std::uint16_t port = server.activePort();
    const std::string expected =
        room_test::exchange(port, "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(expected.starts_with("HTTP/1.1 200 OK\r\n"));

    constexpr int kClients = 64;
    constexpr int kRequests = 20000;
    std::atomic<int> next{0};
    std::atomic<int> failures{0};
    const auto begin = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&] {
            while (next.fetch_add(1) < kRequests) {
                const std::string reply =
                    room_test::exchange(port, "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                if (reply != expected) failures.fetch_add(1);
            }
        });
    }
    for (auto& t : clients) t.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_LT(seconds, 30.0);
    std::printf("room load: %d requests, %d connections, %.2f s, %.0f requests/s\n", kRequests,
                kClients, seconds, kRequests / seconds);
}

// With 200 clients connected and silent, a normal request is still answered
// within a second (the server's own 5-second deadline, not shortened here).
TEST(RoomLoad, TwoHundredSilentConnectionsDoNotDelayANormalRequest) {
    zorv::SpatialWebXRServer server(kScene);
    server.start(0, false);
    const std::uint16_t port = server.activePort();

    const std::vector<int> silent = room_test::connectSilently(port, 200);
    ASSERT_EQ(silent.size(), 200u);
    std::this_thread::sleep_for(50ms);  // let the server accept them all
    for (int round = 0; round < 5; ++round) {
        const auto begin = std::chrono::steady_clock::now();
        const std::string reply = room_test::exchange(port, "GET /api/state HTTP/1.1\r\n\r\n");
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 OK\r\n")) << reply;
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    }
    for (int fd : silent) ::close(fd);
}

// 64 clients hammering the room while 200 others sit silent: the busy ones
// take places of their own, and not one of the silent sockets is closed.
TEST(RoomLoad, SixtyFourBusyClientsCloseNoneOfTwoHundredIdleOnes) {
    zorv::SpatialWebXRServer server(kScene);
    server.start(0, false);
    const std::uint16_t port = server.activePort();

    std::vector<int> idle;
    for (int i = 0; i < 200; ++i) {
        const int fd = room_test::connectLoopback(port);
        ASSERT_GE(fd, 0);
        idle.push_back(fd);
    }
    std::atomic<int> next{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 64; ++i) {
        clients.emplace_back([&] {
            while (next.fetch_add(1) < 3000) {
                const std::string reply =
                    room_test::exchange(port, "GET /api/state HTTP/1.1\r\n\r\n");
                if (!reply.starts_with("HTTP/1.1 200 OK\r\n")) failures.fetch_add(1);
            }
        });
    }
    for (auto& t : clients) t.join();
    EXPECT_EQ(failures.load(), 0);

    int closed = 0;
    for (int fd : idle) {
        char byte;
        // Open and silent: nothing to read yet. Closed: end of stream or a reset.
        if (::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) >= 0 || errno != EAGAIN) ++closed;
        ::close(fd);
    }
    EXPECT_EQ(closed, 0);
}
