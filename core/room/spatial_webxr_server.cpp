#include "room/spatial_webxr_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <list>
#include <system_error>
#include <vector>

#include "room/lan_address.h"
#include "room/room_http.h"

namespace zorv {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReceiveLimit = 8192;
constexpr std::size_t kDrainLimit = 1 << 20;
constexpr int kAcceptPause = 100;  // milliseconds

std::system_error lastError(const char* what) {
    return std::system_error(errno, std::generic_category(), what);
}

// One accepted client, from its single receive to the close.
struct Connection {
    enum class Phase { receiving, sending, draining };

    FileDescriptor socket;
    Phase phase = Phase::receiving;
    Clock::time_point deadline;
    std::string response;
    std::size_t sent = 0;
    std::size_t drained = 0;
    bool done = false;
};

FileDescriptor openListener(std::uint16_t port, bool allowLAN) {
    FileDescriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener.valid()) throw lastError("socket");
    // Reuse of a closed port's lingering connections only: never SO_REUSEPORT,
    // so a port another process listens on makes the start fail.
    const int on = 1;
    if (::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        throw lastError("setsockopt");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(allowLAN ? INADDR_ANY : INADDR_LOOPBACK);
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw lastError("bind");
    }
    if (::listen(listener.get(), SOMAXCONN) != 0) throw lastError("listen");
    return listener;
}

std::uint16_t boundPort(const FileDescriptor& listener) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

int pollTimeout(const std::list<Connection>& connections, Clock::time_point now) {
    if (connections.empty()) return -1;
    auto earliest = Clock::time_point::max();
    for (const auto& c : connections) earliest = std::min(earliest, c.deadline);
    if (earliest <= now) return 0;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(earliest - now).count();
    return static_cast<int>(std::min<long long>(wait, 60'000));
}

void finishSending(Connection& c, const RoomServerLimits& limits) {
    // Half-close, then read what is left, so the client's unread body does not
    // turn the close into a reset that would discard the response.
    ::shutdown(c.socket.get(), SHUT_WR);
    c.phase = Connection::Phase::draining;
    c.deadline = Clock::now() + limits.drainDeadline;
}

void trySend(Connection& c, const RoomServerLimits& limits) {
    while (c.sent < c.response.size()) {
        const ssize_t n = ::send(c.socket.get(), c.response.data() + c.sent,
                                 c.response.size() - c.sent, MSG_NOSIGNAL);
        if (n > 0) {
            c.sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            c.done = true;  // the client went away; nothing is reported
            return;
        }
    }
    finishSending(c, limits);
}

void drain(Connection& c) {
    char scratch[4096];
    for (;;) {
        const ssize_t n = ::recv(c.socket.get(), scratch, sizeof scratch, 0);
        if (n > 0) {
            c.drained += static_cast<std::size_t>(n);
            if (c.drained > kDrainLimit) {
                c.done = true;
                return;
            }
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            c.done = true;  // end of stream or error
            return;
        }
    }
}

}  // namespace

struct SpatialWebXRServer::Startup {
    std::mutex mutex;
    std::condition_variable signal;
    bool finished = false;
    std::exception_ptr error;
};

SpatialWebXRServer::SpatialWebXRServer(SpatialSceneSnapshot initialSnapshot,
                                       RoomServerLimits limits)
    : m_limits(limits), m_currentSnapshot(std::move(initialSnapshot)) {}

SpatialWebXRServer::~SpatialWebXRServer() { stop(); }

std::string SpatialWebXRServer::start(std::uint16_t port, bool allowLAN) {
    std::lock_guard control(m_controlMutex);
    stopLocked();

    FileDescriptor wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!wake.valid()) throw lastError("eventfd");
    m_wake = std::move(wake);
    m_stopRequested = false;
    m_exposeOnLAN = allowLAN;

    auto startup = std::make_shared<Startup>();
    m_thread = std::thread(&SpatialWebXRServer::run, this, port, allowLAN, startup);

    std::exception_ptr error;
    {
        std::unique_lock lock(startup->mutex);
        // A listener that is not ready in time keeps going; the address is
        // returned all the same and isRunning turns true once it is ready.
        startup->signal.wait_for(lock, m_limits.readinessWait, [&] { return startup->finished; });
        error = startup->error;
    }
    if (error) {
        stopLocked();
        std::rethrow_exception(error);
    }

    std::string host = "127.0.0.1";
    if (allowLAN) {
        if (auto lan = firstLANIPv4Address()) host = *lan;
    }
    const std::uint16_t shownPort = m_activePort != 0 ? m_activePort.load() : port;
    return "http://" + host + ":" + std::to_string(shownPort);
}

void SpatialWebXRServer::stop() {
    std::lock_guard control(m_controlMutex);
    stopLocked();
}

void SpatialWebXRServer::stopLocked() {
    if (m_thread.joinable()) {
        m_stopRequested = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wake.get(), &one, sizeof one);
        m_thread.join();
    }
    m_wake.reset();
    m_isRunning = false;
    m_activePort = 0;
}

void SpatialWebXRServer::updateSnapshot(SpatialSceneSnapshot snapshot) {
    std::lock_guard lock(m_snapshotMutex);
    m_currentSnapshot = std::move(snapshot);
}

SpatialSceneSnapshot SpatialWebXRServer::snapshotCopy() const {
    std::lock_guard lock(m_snapshotMutex);
    return m_currentSnapshot;
}

void SpatialWebXRServer::run(std::uint16_t port, bool allowLAN, std::shared_ptr<Startup> startup) {
    FileDescriptor listener;
    {
        std::lock_guard lock(startup->mutex);
        try {
            listener = openListener(port, allowLAN);
            const std::uint16_t reported = boundPort(listener);
            m_activePort = reported != 0 ? reported : port;
            m_isRunning = true;
        } catch (...) {
            startup->error = std::current_exception();
            m_isRunning = false;
        }
        startup->finished = true;
    }
    startup->signal.notify_all();
    if (!listener.valid()) return;

    std::list<Connection> connections;
    std::vector<pollfd> fds;
    std::vector<Connection*> polled;
    auto acceptPausedUntil = Clock::time_point::min();

    while (!m_stopRequested) {
        fds.clear();
        polled.clear();
        fds.push_back({m_wake.get(), POLLIN, 0});
        const bool accepting = Clock::now() >= acceptPausedUntil;
        fds.push_back({listener.get(), static_cast<short>(accepting ? POLLIN : 0), 0});
        for (auto& c : connections) {
            const short events = c.phase == Connection::Phase::sending ? POLLOUT : POLLIN;
            fds.push_back({c.socket.get(), events, 0});
            polled.push_back(&c);
        }

        int timeout = pollTimeout(connections, Clock::now());
        if (!accepting) timeout = timeout < 0 ? kAcceptPause : std::min(timeout, kAcceptPause);
        const int ready = ::poll(fds.data(), fds.size(), timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            m_isRunning = false;  // a failure after start only clears the flag
            return;
        }
        if (fds[0].revents != 0 || m_stopRequested) break;

        for (std::size_t i = 0; i < polled.size(); ++i) {
            if (fds[i + 2].revents == 0) continue;
            Connection& c = *polled[i];
            switch (c.phase) {
                case Connection::Phase::receiving: {
                    char buffer[kReceiveLimit];
                    const ssize_t n = ::recv(c.socket.get(), buffer, sizeof buffer, 0);
                    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
                    if (n < 0) {
                        c.done = true;
                        break;
                    }
                    // One receive only: whatever arrived (possibly nothing) is the request.
                    c.response = buildRoomResponse(
                        std::string_view(buffer, static_cast<std::size_t>(n)), snapshotCopy());
                    c.phase = Connection::Phase::sending;
                    c.deadline = Clock::now() + m_limits.sendDeadline;
                    trySend(c, m_limits);
                    break;
                }
                case Connection::Phase::sending:
                    trySend(c, m_limits);
                    break;
                case Connection::Phase::draining:
                    drain(c);
                    break;
            }
        }

        if (fds[1].revents & POLLIN) {
            for (;;) {
                FileDescriptor client(
                    ::accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
                if (!client.valid()) {
                    // Out of descriptors: the pending client stays queued and the
                    // listener rests briefly instead of waking poll() in a loop.
                    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                        acceptPausedUntil = Clock::now() + std::chrono::milliseconds(kAcceptPause);
                    }
                    break;
                }
                if (connections.size() >= m_limits.maxConnections) {
                    // Full: the connection that has waited longest for its request gives way.
                    const auto waiting = std::find_if(
                        connections.begin(), connections.end(), [](const Connection& c) {
                            return c.phase == Connection::Phase::receiving;
                        });
                    if (waiting == connections.end())
                        continue;  // all busy answering: refuse the newcomer
                    connections.erase(waiting);
                }
                Connection c;
                c.socket = std::move(client);
                c.deadline = Clock::now() + m_limits.receiveDeadline;
                connections.push_back(std::move(c));
            }
        }

        const auto now = Clock::now();
        connections.remove_if([now](const Connection& c) { return c.done || c.deadline <= now; });
    }
}

}  // namespace zorv
