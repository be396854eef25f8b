#pragma once

#include <streambuf>

namespace zorv::bridge {

// An unbuffered stream buffer over a file descriptor: every block the stream
// hands over goes out in one write call (retried only for what a short write
// left), so a reply is never held back or split by a buffer.
class FdOutputBuffer final : public std::streambuf {
public:
    explicit FdOutputBuffer(int fd) : m_fd(fd) {}

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int_type overflow(int_type c) override;

private:
    int m_fd;
};

}  // namespace zorv::bridge
