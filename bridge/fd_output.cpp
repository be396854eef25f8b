/*
 * Sends stream output straight to a file descriptor with the system call. A block goes through
 * xsputn, a single character through overflow, which reuses xsputn.
 */
#include "fd_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zorv::bridge {

std::streamsize FdOutputBuffer::xsputn(const char* data, std::streamsize count) {
    std::streamsize written = 0;
    while (written < count) {
        const ssize_t n = ::write(m_fd, data + written, static_cast<std::size_t>(count - written));
        if (n < 0) {
            if (errno == EINTR) continue;
            // A reader that made the pipe non-blocking still gets the whole reply.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A negative timeout waits without limit, so a full pipe pauses the reply until it
                // has room.
                pollfd ready{.fd = m_fd, .events = POLLOUT, .revents = 0};
                if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
            }
            break;
        }
        written += n;
    }
    // Anything below `count` makes the stream's write set badbit.
    return written;
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
    // An end-of-file argument carries no byte to write, so it reports success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

}  // namespace zorv::bridge
