/*
 * Drives a std::ostream over a real pipe and checks two outcomes: a block larger than the pipe
 * arrives complete although the descriptor is non-blocking, and a pipe with no reader leaves the
 * stream in a failed state.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <thread>

#include "fd_output.h"

using zorv::bridge::FdOutputBuffer;

namespace {

std::string readAll(int fd) {
    std::string all;
    char buffer[4096];
    // Only a result of 0, the end of the pipe, ends the loop, so joining the reader before the
    // write end is closed would wait forever.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n > 0) all.append(buffer, static_cast<std::size_t>(n));
    }
    return all;
}

TEST(FdOutput, NonBlockingPipeStillGetsTheWholeBlock) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    // Far more than the pipe holds, so the writer must wait for the reader.
    const std::string block(1 << 20, 'x');
    std::string received;
    std::thread reader([&] { received = readAll(fds[0]); });
    {
        FdOutputBuffer buffer(fds[1]);
        std::ostream out(&buffer);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        out.flush();
        EXPECT_TRUE(out.good());
    }
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    EXPECT_EQ(received.size(), block.size());
}

TEST(FdOutput, ClosedReaderFailsTheStreamInsteadOfHanging) {
    ::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    FdOutputBuffer buffer(fds[1]);
    std::ostream out(&buffer);
    // With SIGPIPE ignored, a write to a pipe without a reader fails with EPIPE instead of ending
    // the test process.
    out << "reply\n";
    out.flush();
    EXPECT_FALSE(out.good());
    ::close(fds[1]);
}

}  // namespace
