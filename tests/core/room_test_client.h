#pragma once

// A blocking loopback client for the room server tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace room_test {

// Connected socket to 127.0.0.1:port with 3-second send and receive timeouts; -1 on failure.
inline int connectLoopback(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    timeval timeout{3, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// `count` connections that send nothing, all open; empty when one cannot be made.
inline std::vector<int> connectSilently(std::uint16_t port, int count) {
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
        const int fd = connectLoopback(port);
        if (fd < 0) {
            for (int open : fds) ::close(open);
            return {};
        }
        fds.push_back(fd);
    }
    return fds;
}

inline bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Everything the server sends until it closes (or the timeout).
inline std::string readToEnd(int fd) {
    std::string out;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

// True when the server closes the connection without sending a byte (within the timeout).
inline bool closedSilently(int fd) {
    char byte;
    return ::recv(fd, &byte, 1, 0) == 0;
}

// One request, the whole response; "<no connection>" when the connect fails.
inline std::string exchange(std::uint16_t port, std::string_view request) {
    const int fd = connectLoopback(port);
    if (fd < 0) return "<no connection>";
    std::string response;
    if (request.empty() || sendAll(fd, request)) {
        if (request.empty()) ::shutdown(fd, SHUT_WR);
        response = readToEnd(fd);
    }
    ::close(fd);
    return response;
}

}  // namespace room_test
