/*
 * Runs the room's HTTP server on its own thread while other threads start it, stop it or swap the
 * scene it serves. start() creates a wake eventfd and the thread, then waits on a shared Startup
 * record until run() has bound the listener and built the loop, or has stored an exception.
 * Stopping sets a flag, writes the eventfd and joins the thread. Control calls and the snapshot
 * pointer have separate mutexes, so a new scene does not wait for a start or stop.
 */
#include "room/spatial_webxr_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <exception>
#include <optional>
#include <system_error>

#include "room/lan_address.h"
#include "room/room_connection_loop.h"
#include "room/room_http.h"

namespace zorv {
namespace {

// Call straight after the failing call: errno is read here, before unwinding closes descriptors
// and can overwrite it.
std::system_error lastError(const char* what) {
    return std::system_error(errno, std::generic_category(), what);
}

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

// Asks the kernel for the port, which differs from the requested one when that was 0. Returns 0 on
// failure, and run() then reports the requested port.
std::uint16_t boundPort(const FileDescriptor& listener) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

}  // namespace

// Shared by start() and the thread, because start() may give up waiting and return before the
// thread is done with it.
struct SpatialWebXRServer::Startup {
    std::mutex mutex;
    std::condition_variable signal;
    bool finished = false;
    std::exception_ptr error;
};

SpatialWebXRServer::SpatialWebXRServer(SpatialSceneSnapshot initialSnapshot,
                                       RoomServerLimits limits)
    : m_limits(limits),
      m_currentSnapshot(std::make_shared<const SpatialSceneSnapshot>(std::move(initialSnapshot))) {}

SpatialWebXRServer::~SpatialWebXRServer() { stop(); }

std::string SpatialWebXRServer::start(std::uint16_t port, bool allowLAN) {
    std::lock_guard control(m_controlMutex);
    stopLocked();

    FileDescriptor wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!wake.valid()) throw lastError("eventfd");
    m_wake = std::move(wake);
    // stopLocked() leaves the flag set after a previous run, so it must be cleared before the new
    // thread reads it.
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
        // The failed thread is still joinable and must be joined before m_thread is reused or
        // destroyed. m_controlMutex is already held, so stop() would deadlock here.
        stopLocked();
        std::rethrow_exception(error);
    }

    std::string host = "127.0.0.1";
    if (allowLAN) {
        if (auto lan = firstLANIPv4Address()) host = *lan;
    }
    // Still 0 when the wait ran out before the listener was bound.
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
        // The join comes before m_wake is reset, since the loop uses that raw descriptor until it
        // returns.
        m_thread.join();
    }
    m_wake.reset();
    m_isRunning = false;
    m_activePort = 0;
}

void SpatialWebXRServer::updateSnapshot(SpatialSceneSnapshot snapshot) {
    auto next = std::make_shared<const SpatialSceneSnapshot>(std::move(snapshot));
    {
        std::lock_guard lock(m_snapshotMutex);
        m_currentSnapshot.swap(next);
    }
    // `next` holds the previous snapshot now: it is freed here, outside the lock, unless a
    // request still serves it.
}

std::shared_ptr<const SpatialSceneSnapshot> SpatialWebXRServer::currentSnapshot() const {
    std::lock_guard lock(m_snapshotMutex);
    return m_currentSnapshot;
}

void SpatialWebXRServer::run(std::uint16_t port, bool allowLAN, std::shared_ptr<Startup> startup) {
    std::optional<room::ConnectionLoop> loop;
    {
        std::lock_guard lock(startup->mutex);
        try {
            FileDescriptor listener = openListener(port, allowLAN);
            const std::uint16_t reported = boundPort(listener);
            loop.emplace(m_limits, std::move(listener), m_wake.get(),
                         [this](std::string_view head) {
                             // The temporary shared pointer lives until the response is built, so
                             // a concurrent updateSnapshot() cannot free the scene midway.
                             return buildRoomResponse(head, *currentSnapshot());
                         });
            // Stored before m_isRunning, so a caller that sees the server running also sees its
            // port.
            m_activePort = reported != 0 ? reported : port;
            m_isRunning = true;
        } catch (...) {
            // An exception leaving the thread function would terminate the process, so it is
            // handed to start() instead.
            startup->error = std::current_exception();
            m_isRunning = false;
        }
        startup->finished = true;
    }
    startup->signal.notify_all();
    if (!loop) return;
    // A failure after start only clears the flag.
    if (!loop->run(m_stopRequested)) m_isRunning = false;
}

}  // namespace zorv
