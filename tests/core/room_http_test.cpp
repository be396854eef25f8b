/*
 * Checks the room's HTTP and address functions on plain values, without opening a socket. The
 * first tests fix the exact response bytes, how the path is cut from the request line and which
 * Host values pass. The next two run those steps together through buildRoomResponse, where the
 * Host check comes before the scene is served. The last two decide which IPv4 address counts as
 * private and which interface is picked.
 */
#include "room/room_http.h"

#include <gtest/gtest.h>

#include "room/lan_address.h"

TEST(RoomHttp, ResponseHasExactlyTheFourHeaders) {
    EXPECT_EQ(
        zorv::httpResponse("200 OK", "application/json; charset=utf-8", "{}"),
        "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 2\r\n"
        "Cache-Control: no-store\r\nConnection: close\r\n\r\n{}");
    // Content-Length counts bytes, not characters: "Pág." has four characters, but "á" takes two
    // bytes in UTF-8, giving 5.
    EXPECT_EQ(zorv::httpResponse("200 OK", "text/html; charset=utf-8", "Pág."),
              "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 5\r\n"
              "Cache-Control: no-store\r\nConnection: close\r\n\r\nPág.");
}

TEST(RoomHttp, PathIsTheSecondPieceOfTheRequestLine) {
    struct Case {
        const char* request;
        const char* path;
    };
    // Only spaces separate pieces, and a run of them counts as one. With a tab, "GET\t/api/state"
    // is a single piece, so the second is "HTTP/1.1". A missing second piece or an empty first
    // line gives "/", and a query string stays in the path.
    const Case cases[] = {
        {"GET /api/state HTTP/1.1\r\nHost: x\r\n\r\n", "/api/state"},
        {"GET   /index.html   HTTP/1.1\r\n", "/index.html"},
        {"POST /api/state?x=1", "/api/state?x=1"},
        {"GET", "/"},
        {"", "/"},
        {"\r\nGET /api/state HTTP/1.1", "/"},
        {"GET\t/api/state HTTP/1.1", "HTTP/1.1"},
    };
    for (const auto& c : cases) EXPECT_EQ(zorv::requestPath(c.request), c.path) << c.request;
}

TEST(RoomHttp, HostMustBeAnAddressLiteralOrLocalhost) {
    struct Case {
        const char* host;
        bool allowed;
    };
    // Names that merely begin with an allowed host are refused, as are a port that is not a
    // number, a hexadecimal octet and an IPv6 address without brackets.
    const Case cases[] = {
        {"127.0.0.1:8765", true},     {"localhost:8765", true},
        {"LocalHost", true},          {"192.168.1.20:8765", true},
        {"[::1]:8765", true},         {"[fe80::1]", true},
        {"evil.example:8765", false}, {"localhost.evil", false},
        {"127.0.0.1.nip.io", false},  {"", false},
        {"127.0.0.1:http", false},    {"[::1", false},
        {"0x7f.0.0.1", false},        {"::1", false},
    };
    for (const auto& c : cases) {
        const std::string request =
            std::string("GET / HTTP/1.1\r\nAccept: */*\r\nHost: ") + c.host + "\r\n\r\n";
        EXPECT_EQ(zorv::roomHostAllowed(request), c.allowed) << c.host;
    }
    // A request with no Host header passes, unlike one whose Host is present but empty.
    EXPECT_TRUE(zorv::roomHostAllowed("GET /api/state HTTP/1.0\r\n\r\n"));
    EXPECT_TRUE(zorv::roomHostAllowed(""));
    // A header after the blank line is body, not a header.
    EXPECT_TRUE(zorv::roomHostAllowed("POST / HTTP/1.1\r\n\r\nHost: evil.example"));
    // Several Host headers: every one must pass.
    EXPECT_FALSE(
        zorv::roomHostAllowed("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nhost: evil.example\r\n\r\n"));
    // Undecodable bytes elsewhere do not hide the header.
    EXPECT_FALSE(zorv::roomHostAllowed("GET / HTTP/1.1\r\nX: \xff\r\nHost: evil.example\r\n\r\n"));
}

TEST(RoomHttp, ForeignHostGetsForbiddenWithEmptyBody) {
    // The path is a served one and the scene is left at its defaults, so the refusal depends on
    // the host alone.
    EXPECT_EQ(
        zorv::buildRoomResponse("GET /api/state HTTP/1.1\r\nHost: rebind.example\r\n\r\n", {}),
        "HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 0\r\n"
        "Cache-Control: no-store\r\nConnection: close\r\n\r\n");
}

TEST(RoomHttp, UndecodableRequestAndUnencodableSnapshot) {
    zorv::SpatialSceneSnapshot scene;
    scene.bookTitle = "ok";
    // One invalid byte is enough for the request to get the HTML page instead of the JSON state.
    const std::string page = zorv::buildRoomResponse("GET /api/state\xff HTTP/1.1\r\n\r\n", scene);
    EXPECT_NE(page.find("Content-Type: text/html; charset=utf-8"), std::string::npos);

    // C3 opens a two-byte sequence that never ends, so the snapshot cannot be encoded and the body
    // falls back to "{}", still with status 200.
    scene.bookTitle = "bad \xc3";
    EXPECT_EQ(zorv::buildRoomResponse("GET /api/state HTTP/1.1\r\n\r\n", scene),
              zorv::httpResponse("200 OK", "application/json; charset=utf-8", "{}"));
}

TEST(RoomLanAddress, OnlyPrivateBlocksQualify) {
    struct Case {
        const char* address;
        bool isPrivate;
    };
    // The 172 block runs from 172.16 to 172.31, so 172.15 and 172.32 fall just outside. Loopback
    // and shared carrier addresses do not qualify either.
    const Case cases[] = {
        {"10.0.0.5", true},       {"192.168.0.1", true},  {"172.16.0.1", true},
        {"172.31.255.254", true}, {"172.15.0.1", false},  {"172.32.0.1", false},
        {"100.64.0.1", false},    {"192.169.0.1", false}, {"127.0.0.1", false},
        {"11.0.0.1", false},      {"not an ip", false},   {"fe80::1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zorv::isPrivateIPv4Address(c.address), c.isPrivate) << c.address;
}

TEST(RoomLanAddress, FirstQualifyingEntryInListOrder) {
    using Entry = zorv::InterfaceAddressEntry;
    // Its address is private and comes first in the list, so it would be picked if the first flag
    // were ignored.
    const Entry down{false, false, true, "10.0.0.9"};
    const Entry loop{true, true, true, "127.0.0.1"};
    const Entry v6{true, false, false, std::nullopt};
    const Entry cgnat{true, false, true, "100.64.0.1"};
    // Passes the flags but has no address text, so the search must move on instead of stopping
    // here.
    const Entry unconverted{true, false, true, std::nullopt};
    const Entry lan{true, false, true, "10.0.0.5"};
    const Entry wifi{true, false, true, "192.168.1.7"};

    const Entry picked[] = {down, loop, v6, cgnat, unconverted, lan, wifi};
    // Both lan and wifi qualify, and list order decides between them.
    EXPECT_EQ(zorv::firstLANIPv4Address(picked), "10.0.0.5");
    const Entry none[] = {down, loop, v6, cgnat};
    EXPECT_EQ(zorv::firstLANIPv4Address(none), std::nullopt);
    EXPECT_EQ(zorv::firstLANIPv4Address(std::span<const Entry>{}), std::nullopt);
}
