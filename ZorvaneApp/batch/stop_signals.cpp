#include "stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace zorv::batch {
namespace {

// Atomics that are always lock-free may be used from a signal handler and are seen by
// every thread. The handler writes a byte to the pipe per signal and nothing reads it,
// so its read end stays readable until the scope ends.
std::atomic<int> g_readFd{-1};
std::atomic<int> g_writeFd{-1};
std::atomic<int> g_signal{0};

static_assert(std::atomic<int>::is_always_lock_free, "used from a signal handler");

void noteStop(int signal) {
    const int savedErrno = errno;
    int none = 0;
    g_signal.compare_exchange_strong(none, signal);
    const int fd = g_writeFd.load();
    const char byte = 0;
    // A full pipe is readable already; nothing else can go wrong that matters here.
    if (fd >= 0 && ::write(fd, &byte, 1) < 0) {
    }
    errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_readFd = fds[0];
        g_writeFd = fds[1];
    }
    g_signal = 0;
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &m_previousTerm);
    ::sigaction(SIGINT, &action, &m_previousInt);
}

StopSignals::~StopSignals() {
    ::sigaction(SIGTERM, &m_previousTerm, nullptr);
    ::sigaction(SIGINT, &m_previousInt, nullptr);
    const int readFd = g_readFd.exchange(-1);
    const int writeFd = g_writeFd.exchange(-1);
    if (readFd >= 0) ::close(readFd);
    if (writeFd >= 0) ::close(writeFd);
    g_signal = 0;
}

int stopSignal() { return g_signal; }

int stopFd() { return g_readFd.load(); }

std::string signalName(int signal) {
    if (signal == SIGTERM) return "SIGTERM";
    if (signal == SIGINT) return "SIGINT";
    return "signal " + std::to_string(signal);
}

}  // namespace zorv::batch
