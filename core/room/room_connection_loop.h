#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <string_view>

#include "fs/file_descriptor.h"
#include "room/room_server_limits.h"

namespace zorv::room {

// The room server's event loop on one thread: accepts clients, gathers each
// request's header block, answers it once, drains what the client still sends
// and closes. One epoll set, so an idle connection costs nothing per wake;
// every phase keeps its connections in deadline order, so finding the next
// deadline and expiring are constant time per connection.
class ConnectionLoop {
public:
    using Responder = std::function<std::string(std::string_view requestHead)>;

    // Takes the listening socket; `wakeFd` (an eventfd) ends run() when written.
    ConnectionLoop(const RoomServerLimits& limits, FileDescriptor listener, int wakeFd,
                   Responder respond);
    ~ConnectionLoop();

    ConnectionLoop(const ConnectionLoop&) = delete;
    ConnectionLoop& operator=(const ConnectionLoop&) = delete;

    // Serves until the wake descriptor fires or `stopRequested` is set; false
    // when waiting for events failed.
    bool run(const std::atomic<bool>& stopRequested);

private:
    using Clock = std::chrono::steady_clock;

    // Where a connection is; each phase is one list.
    enum Phase { waiting, quiet, sending, draining, phaseCount };

    struct Connection {
        FileDescriptor socket;
        Phase phase = waiting;
        Clock::time_point acceptedAt;
        Clock::time_point deadline;
        std::string request;  // bytes of a header block still arriving
        std::string response;
        std::size_t sent = 0;
        std::size_t drained = 0;
        bool watchingWrite = false;  // registered for EPOLLOUT while a send waits
        bool closed = false;
        std::list<Connection>::iterator self;
    };

    std::size_t openCount() const;
    void acceptClients();
    bool makeRoom();
    void onEvent(Connection& c);
    void receive(Connection& c);
    void answer(Connection& c, std::string_view head);
    void answerWith(Connection& c, std::string response);
    void trySend(Connection& c);
    void drain(Connection& c);
    void expire(Clock::time_point now);
    int waitTimeout(Clock::time_point now) const;

    void moveTo(Connection& c, Phase phase, Clock::time_point deadline);
    bool watch(const Connection& c, std::uint32_t events, int op);
    void close(Connection& c);
    void pauseAccepting(Clock::time_point until);
    void resumeAccepting();

    const RoomServerLimits m_limits;
    const std::size_t m_capacity;
    FileDescriptor m_epoll;
    FileDescriptor m_listener;
    const int m_wakeFd;
    Responder m_respond;
    std::list<Connection> m_phases[phaseCount];
    std::list<Connection> m_closed;  // freed after each round, so stale events find them
    Clock::time_point m_acceptPausedUntil = Clock::time_point::min();
    bool m_acceptPaused = false;
};

}  // namespace zorv::room
