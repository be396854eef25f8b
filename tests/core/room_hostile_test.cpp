// The room under requests shaped to pass its Host check or to hold its
// connection table: the whole header block decides, and clients that keep
// their socket after the answer never lock others out.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <string>
#include <vector>

#include "room/room_http.h"
#include "room/room_request.h"
#include "room/spatial_webxr_server.h"
#include "room_test_client.h"

using namespace std::chrono_literals;
using namespace std::string_literals;
using zorv::room::RequestProgress;

namespace {

// The servers below all serve this scene, so an expected body can be encoded from it instead of
// being written out.
const zorv::SpatialSceneSnapshot kScene{"Sala", "Autora",   "Uno",    1,
                                        2,      "Narrador", "Texto.", "Lluvia"};

// Built with httpResponse, so these tests follow its header format rather than fixing it.
std::string emptyResponse(const char* status) {
    return zorv::httpResponse(status, "text/plain; charset=utf-8", "");
}

// True when the server sends something (or closes) within `wait`.
bool answersWithin(int fd, std::chrono::milliseconds wait) {
    // A closed connection also makes poll return a positive count. A timeout and a failed poll
    // both count as no answer.
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(wait.count())) > 0;
}

// Writes each part in turn, checking that the server has not answered before
// the last one, then reads the whole response.
std::string exchangeInParts(std::uint16_t port, const std::vector<std::string>& parts) {
    // A failed connection or an early answer is returned as a marker in angle brackets, which can
    // match no real response and shows up in the failure text.
    const int fd = room_test::connectLoopback(port);
    if (fd < 0) return "<no connection>";
    std::string response;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A failed send only ends the writing: the server may have answered and stopped reading
        // already, so the response is still collected below.
        if (!room_test::sendAll(fd, parts[i])) break;
        // Longer than the delay after which bytes that are not HTTP get answered.
        if (i + 1 < parts.size() && answersWithin(fd, 300ms)) {
            response = "<answered before the last part>";
            break;
        }
    }
    // Skipped when the early-answer marker is set, so that the marker is not overwritten.
    if (response.empty()) response = room_test::readToEnd(fd);
    ::close(fd);
    return response;
}

// True once the server has closed the socket completely: a byte sent then
// draws a reset. Waits up to two seconds.
bool closedByServer(int fd) {
    const auto until = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < until) {
        // The first byte sent to a closed peer usually succeeds and only then draws the reset, so
        // the failure shows on a later pass. MSG_NOSIGNAL turns the broken pipe into an error
        // return instead of a signal that would end the test process.
        if (::send(fd, "x", 1, MSG_NOSIGNAL) < 0) return true;
        char byte;
        pollfd p{fd, POLLIN, 0};
        // Only an error counts. End of stream gives 0, which is also what a server that has shut
        // down just its sending side looks like, and that socket is not yet fully closed.
        if (::poll(&p, 1, 20) > 0 && ::recv(fd, &byte, 1, MSG_DONTWAIT) < 0) return true;
    }
    return false;
}

}  // namespace

TEST(RoomRequest, ProgressOfTheBytesReceivedSoFar) {
    struct Case {
        const char* name;
        std::string bytes;
        RequestProgress progress;
    };
    // Input that does not look like HTTP may already be all there is, so it is neither complete
    // nor waiting for more. The binary case passes its length to keep the final NUL. Both
    // oversized cases exceed the limit by their prefix, and the second shows that a proper end of
    // headers does not rescue a block that is too long.
    const Case cases[] = {
        {"whole head", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", RequestProgress::complete},
        {"bare line feeds", "GET / HTTP/1.1\nHost: a\n\n", RequestProgress::complete},
        {"method only", "GET\r\n\r\n", RequestProgress::complete},
        {"head then body", "POST / HTTP/1.1\r\n\r\n{\"a\":1}", RequestProgress::complete},
        {"request line begun", "GET /api/st", RequestProgress::needMore},
        {"headers begun", "GET / HTTP/1.1\r\nAccept: */*\r\n", RequestProgress::needMore},
        {"not http", "hello", RequestProgress::mayBeComplete},
        {"empty", "", RequestProgress::mayBeComplete},
        {"binary", std::string("\x16\x03\x01\x00", 4), RequestProgress::mayBeComplete},
        {"long line", "GET /" + std::string(zorv::room::kHeaderBlockLimit, 'a'),
         RequestProgress::tooLarge},
        {"end past the limit",
         "GET / HTTP/1.1\r\nX: " + std::string(zorv::room::kHeaderBlockLimit, 'a') + "\r\n\r\n",
         RequestProgress::tooLarge},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zorv::room::requestProgress(c.bytes), c.progress) << c.name;
    }
    // The head keeps its blank line and drops what follows, so a Host line in the body is not part
    // of it.
    EXPECT_EQ(zorv::room::requestHead("GET / HTTP/1.1\r\n\r\nHost: evil"),
              "GET / HTTP/1.1\r\n\r\n");
}

TEST(RoomHttp, HostHoldingNulOrBareCarriageReturnIsABadRequest) {
    const std::string nul = "GET / HTTP/1.1\r\nHost: 127.0.0.1\0.evil.com\r\n\r\n"s;
    const std::string bareCr = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r.evil.com\r\n\r\n";
    // Here the extra carriage return sits right before the real line end, where trimming could
    // make the value look like a plain address.
    const std::string trailingCr = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\r\n\r\n";
    for (const auto& request : {nul, bareCr, trailingCr}) {
        EXPECT_EQ(zorv::roomHostVerdict(request), zorv::RoomHostVerdict::malformed) << request;
        EXPECT_EQ(zorv::buildRoomResponse(request, kScene), emptyResponse("400 Bad Request"));
    }
    // The same address without the stray byte is allowed, so the byte alone causes the verdicts
    // above.
    EXPECT_EQ(zorv::roomHostVerdict("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"),
              zorv::RoomHostVerdict::allowed);
}

TEST(RoomServerHostile, HostIsCheckedOnTheWholeHeaderBlock) {
    zorv::SpatialWebXRServer server(kScene);
    server.start(0, false);
    // Port 0 names no fixed port, so the one in use is read back after start.
    const std::uint16_t port = server.activePort();
    const std::string forbidden = emptyResponse("403 Forbidden");
    // The path is 9,011 bytes, so the Host line that follows it lies beyond the first 8,192 bytes
    // of the request.
    const std::string longPath = "/api/state?" + std::string(9000, 'p');
    struct Case {
        const char* name;
        std::vector<std::string> parts;
        std::string response;
    };
    // Split requests must get no answer until their last part, or the exchange returns its marker.
    // The 17 KB case names an allowed host and is still refused for size, while the long URL with
    // an allowed host gets the scene, so length below the limit is no reason to refuse.
    const Case cases[] = {
        {"url over 8 KB", {"GET " + longPath + " HTTP/1.1\r\nHost: evil.com\r\n\r\n"}, forbidden},
        {"long header before Host",
         {"GET /api/state HTTP/1.1\r\nX-Pad: " + std::string(9000, 'x') +
          "\r\nHost: evil.com\r\n\r\n"},
         forbidden},
        {"Host in a second write",
         {"GET /api/state HTTP/1.1\r\nAccept: */*\r\n", "Host: evil.com\r\n\r\n"},
         forbidden},
        {"request line in three writes",
         {"GET /api", "/state HTTP/1.1\r\n", "Host: evil.com\r\n\r\n"},
         forbidden},
        {"17 KB of headers",
         {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(17 * 1024, 'x') +
          "\r\n\r\n"},
         emptyResponse("431 Request Header Fields Too Large")},
        {"NUL in Host",
         {"GET / HTTP/1.1\r\nHost: localhost\0evil.com\r\n\r\n"s},
         emptyResponse("400 Bad Request")},
        {"long url, own host",
         {"GET " + longPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
         zorv::httpResponse("200 OK", "application/json; charset=utf-8",
                            zorv::encodeSpatialSceneSnapshot(kScene))},
    };
    for (const auto& c : cases) EXPECT_EQ(exchangeInParts(port, c.parts), c.response) << c.name;
}

TEST(RoomServerHostile, ClientsHoldingTheirSocketAfterTheAnswerLockNoOneOut) {
    zorv::RoomServerLimits limits;
    // Equal to the number of holders opened below, so they can fill the table by themselves.
    limits.maxConnections = 256;
    limits.drainDeadline = 60s;  // only the eviction can free their places here
    zorv::SpatialWebXRServer server(kScene, limits);
    server.start(0, false);
    const std::uint16_t port = server.activePort();
    const std::string expected = room_test::exchange(port, "GET /api/state HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(expected.starts_with("HTTP/1.1 200 OK\r\n"));

    std::vector<int> holders;
    for (int i = 0; i < 256; ++i) {
        const int fd = room_test::connectLoopback(port);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(room_test::sendAll(fd, "GET /api/state HTTP/1.1\r\n\r\n"));
        // Reading to the end means the server has finished sending, but this side stays open,
        // leaving the connection to drain.
        EXPECT_EQ(room_test::readToEnd(fd), expected);  // read, and never closed
        holders.push_back(fd);
    }
    int answered = 0;
    for (int i = 0; i < 100; ++i) {
        // Adds 1 for each reply identical to the one taken before the table filled up.
        answered += room_test::exchange(port, "GET /api/state HTTP/1.1\r\n\r\n") == expected;
    }
    EXPECT_EQ(answered, 100);
    // With a 60-second drain deadline, a close seen within two seconds must come from eviction.
    EXPECT_TRUE(closedByServer(holders.front()));  // the oldest drainer gave way
    for (int fd : holders) ::close(fd);
}

TEST(RoomServerHostile, DrainEndsAtItsDeadline) {
    zorv::RoomServerLimits limits;
    limits.drainDeadline = 100ms;
    zorv::SpatialWebXRServer server(kScene, limits);
    server.start(0, false);
    const int fd = room_test::connectLoopback(server.activePort());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(room_test::sendAll(fd, "GET /api/state HTTP/1.1\r\n\r\n"));
    ASSERT_TRUE(room_test::readToEnd(fd).starts_with("HTTP/1.1 200 OK\r\n"));
    // Timed from the end of the response, once the client has nothing left to read.
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(closedByServer(fd));
    // A separate bound, since closedByServer would accept up to two seconds. It leaves ample room
    // over the 100 ms deadline for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    ::close(fd);
}
