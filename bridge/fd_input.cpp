/*
 * Feeds a descriptor to a std::istream in chunks of up to 64 KiB, refilling only when the last
 * chunk is used up. End of input and failure look the same to the stream; readError tells them
 * apart afterwards.
 */
#include "fd_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace zorv::bridge {
namespace {

constexpr const char* kLinePrefix = "ZorvaneMCP: standard input could not be read (";
constexpr const char* kLineSuffix = "); ending as at the end of input\n";

// Waits until the descriptor can be read (or has hung up); false with errno
// set when waiting itself fails.
bool waitReadable(int fd) {
    for (;;) {
        pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
        // A timeout of -1 waits without limit. A hang-up also counts as ready, and the next read
        // then reports what happened.
        if (::poll(&ready, 1, -1) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

FdInputBuffer::int_type FdInputBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // The first failure is final: later calls give end of input without touching the descriptor
    // again.
    if (m_error) return traits_type::eof();
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer, kChunk);
        if (n > 0) {
            setg(m_buffer, m_buffer, m_buffer + n);
            return traits_type::to_int_type(*gptr());
        }
        if (n == 0) return traits_type::eof();
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitReadable(m_fd)) continue;
        m_error = errno;
        return traits_type::eof();
    }
}

std::string inputFailureLine(int error) {
    return kLinePrefix + std::string(std::strerror(error)) + kLineSuffix;
}

}  // namespace zorv::bridge
