#pragma once

#include <optional>
#include <streambuf>
#include <string>

namespace zorv::bridge {

// A stream buffer that reads a file descriptor with the system call itself,
// so that no reading failure can escape as an exception: a descriptor left
// non-blocking is waited on, an interrupted read is retried, and any other
// failure (a hung-up terminal, a folder as standard input) ends the input as
// its end would, with the error kept for the caller to report.
class FdInputBuffer final : public std::streambuf {
public:
    explicit FdInputBuffer(int fd) : m_fd(fd) {}

    // The errno of the failure that ended the input, if one did.
    std::optional<int> readError() const { return m_error; }

protected:
    int_type underflow() override;

private:
    static constexpr std::size_t kChunk = 1 << 16;
    int m_fd;
    std::optional<int> m_error;
    char m_buffer[kChunk];
};

// The standard-error line for input that ended by a failure.
std::string inputFailureLine(int error);

}  // namespace zorv::bridge
