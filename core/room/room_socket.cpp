#include "room/room_socket.h"

#include <unistd.h>

namespace zorv::room {

Socket::~Socket() { reset(); }

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

int Socket::release() noexcept {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void Socket::reset(int fd) noexcept {
    // close() is not retried on EINTR: on Linux the descriptor is gone either way.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
}

}  // namespace zorv::room
