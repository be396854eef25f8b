#include "room/room_connection_loop.h"

#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <system_error>

#include "room/room_http.h"
#include "room/room_request.h"

namespace zorv::room {
namespace {

constexpr std::size_t kDrainLimit = std::size_t{1} << 20;
constexpr std::size_t kDrainChunk = std::size_t{16} * 1024;
constexpr auto kAcceptPause = std::chrono::milliseconds(100);
constexpr int kEventBatch = 256;
// Accepted per round at most, so a flood of connects cannot starve the
// clients already waiting for their answer.
constexpr int kAcceptBatch = 256;
// Descriptors left to the rest of the process (files, audio, the library).
constexpr std::size_t kDescriptorReserve = 64;

// The two descriptors that are not connections carry these addresses as tags.
char g_listenerTag;
char g_wakeTag;

std::size_t capacityFor(std::size_t wanted) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
    const auto descriptors = static_cast<std::size_t>(limit.rlim_cur);
    const std::size_t available =
        descriptors > 2 * kDescriptorReserve ? descriptors - kDescriptorReserve : descriptors / 2;
    return std::max<std::size_t>(1, std::min(wanted, available));
}

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

ConnectionLoop::ConnectionLoop(const RoomServerLimits& limits, FileDescriptor listener, int wakeFd,
                               Responder respond)
    : m_limits(limits),
      m_capacity(capacityFor(limits.maxConnections)),
      m_epoll(::epoll_create1(EPOLL_CLOEXEC)),
      m_listener(std::move(listener)),
      m_wakeFd(wakeFd),
      m_respond(std::move(respond)) {
    if (!m_epoll.valid()) throw std::system_error(errno, std::generic_category(), "epoll_create1");
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.ptr = &g_wakeTag;
    epoll_event accept{};
    accept.events = EPOLLIN;
    accept.data.ptr = &g_listenerTag;
    if (::epoll_ctl(m_epoll.get(), EPOLL_CTL_ADD, m_wakeFd, &wake) != 0 ||
        ::epoll_ctl(m_epoll.get(), EPOLL_CTL_ADD, m_listener.get(), &accept) != 0) {
        throw std::system_error(errno, std::generic_category(), "epoll_ctl");
    }
}

ConnectionLoop::~ConnectionLoop() = default;

bool ConnectionLoop::run(const std::atomic<bool>& stopRequested) {
    epoll_event events[kEventBatch];
    while (!stopRequested) {
        const int ready =
            ::epoll_wait(m_epoll.get(), events, kEventBatch, waitTimeout(Clock::now()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bool acceptPending = false;
        for (int i = 0; i < ready; ++i) {
            void* tag = events[i].data.ptr;
            if (tag == &g_wakeTag) return true;
            if (tag == &g_listenerTag) {
                acceptPending = true;
                continue;
            }
            auto& c = *static_cast<Connection*>(tag);
            if (!c.closed) onEvent(c);
        }
        // After the connections' events, so an eviction never frees one whose
        // event is still to be handled in this round.
        if (acceptPending) acceptClients();
        expire(Clock::now());
        m_closed.clear();
    }
    return true;
}

std::size_t ConnectionLoop::openCount() const {
    std::size_t count = 0;
    for (const auto& list : m_phases) count += list.size();
    return count;
}

void ConnectionLoop::acceptClients() {
    for (int i = 0; i < kAcceptBatch; ++i) {
        FileDescriptor client(
            ::accept4(m_listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!client.valid()) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Out of descriptors: the pending client stays queued and the
            // listener rests briefly instead of waking the loop at once again.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                pauseAccepting(Clock::now() + kAcceptPause);
            }
            return;
        }
        if (openCount() >= m_capacity && !makeRoom()) continue;  // all busy answering: refused
        auto& list = m_phases[waiting];
        list.emplace_back();
        Connection& c = list.back();
        c.self = std::prev(list.end());
        c.socket = std::move(client);
        c.acceptedAt = Clock::now();
        c.deadline = c.acceptedAt + m_limits.receiveDeadline;
        if (!watch(c, EPOLLIN, EPOLL_CTL_ADD)) close(c);
    }
}

bool ConnectionLoop::makeRoom() {
    // A drainer has had its answer: it gives way first, then the connection
    // that has waited longest for its request. One being answered never does.
    if (!m_phases[draining].empty()) {
        close(m_phases[draining].front());
        return true;
    }
    auto& waitingList = m_phases[waiting];
    auto& quietList = m_phases[quiet];
    Connection* oldest = waitingList.empty() ? nullptr : &waitingList.front();
    if (!quietList.empty() && (!oldest || quietList.front().acceptedAt < oldest->acceptedAt)) {
        oldest = &quietList.front();
    }
    if (!oldest) return false;
    close(*oldest);
    return true;
}

void ConnectionLoop::onEvent(Connection& c) {
    switch (c.phase) {
        case waiting:
        case quiet:
            receive(c);
            break;
        case sending:
            trySend(c);
            break;
        case draining:
            drain(c);
            break;
        case phaseCount:
            break;
    }
}

void ConnectionLoop::receive(Connection& c) {
    char buffer[kHeaderBlockLimit + 1];
    // c.request never holds more than the limit: past it the client has had its 431.
    const std::size_t room = sizeof buffer - c.request.size();
    const ssize_t n = ::recv(c.socket.get(), buffer, room, 0);
    if (n < 0) {
        if (!wouldBlock(errno)) close(c);
        return;
    }
    if (n == 0) {
        // The client has finished sending: what came, cut short or empty, is the request.
        const std::string request = std::move(c.request);
        answer(c, requestHead(request));
        return;
    }
    std::string_view received(buffer, static_cast<std::size_t>(n));
    if (!c.request.empty()) {
        c.request.append(received);
        received = c.request;
    }
    switch (requestProgress(received)) {
        case RequestProgress::complete:
            answer(c, requestHead(received));
            return;
        case RequestProgress::tooLarge:
            answerWith(c, headerTooLargeResponse());
            return;
        case RequestProgress::needMore:
            if (c.request.empty()) c.request.assign(received);
            if (c.phase == quiet) moveTo(c, waiting, c.acceptedAt + m_limits.receiveDeadline);
            return;
        case RequestProgress::mayBeComplete: {
            if (c.request.empty()) c.request.assign(received);
            const auto now = Clock::now();
            if (now >= c.acceptedAt + m_limits.receiveDeadline) {
                const std::string request = std::move(c.request);
                answer(c, request);
            } else {
                moveTo(c, quiet, now + m_limits.quietDelay);
            }
            return;
        }
    }
}

void ConnectionLoop::answer(Connection& c, std::string_view head) {
    answerWith(c, m_respond(head));
}

void ConnectionLoop::answerWith(Connection& c, std::string response) {
    c.request = std::string();
    c.response = std::move(response);
    c.sent = 0;
    moveTo(c, sending, Clock::now() + m_limits.sendDeadline);
    trySend(c);
}

void ConnectionLoop::trySend(Connection& c) {
    while (c.sent < c.response.size()) {
        const ssize_t n = ::send(c.socket.get(), c.response.data() + c.sent,
                                 c.response.size() - c.sent, MSG_NOSIGNAL);
        if (n > 0) {
            c.sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!c.watchingWrite) {
                c.watchingWrite = watch(c, EPOLLOUT, EPOLL_CTL_MOD);
                if (!c.watchingWrite) close(c);
            }
            return;
        } else {
            close(c);  // the client went away; nothing is reported
            return;
        }
    }
    // Half-close, then read what is left, so the client's unread body does not
    // turn the close into a reset that would discard the response.
    ::shutdown(c.socket.get(), SHUT_WR);
    c.response = std::string();
    if (c.watchingWrite) {
        c.watchingWrite = false;
        if (!watch(c, EPOLLIN, EPOLL_CTL_MOD)) {
            close(c);
            return;
        }
    }
    moveTo(c, draining, Clock::now() + m_limits.drainDeadline);
}

void ConnectionLoop::drain(Connection& c) {
    char scratch[kDrainChunk];
    const ssize_t n = ::recv(c.socket.get(), scratch, sizeof scratch, 0);
    if (n > 0) {
        c.drained += static_cast<std::size_t>(n);
        if (c.drained > kDrainLimit) close(c);
    } else if (n == 0 || !wouldBlock(errno)) {
        close(c);  // end of stream or error
    }
}

void ConnectionLoop::expire(Clock::time_point now) {
    auto& quietList = m_phases[quiet];
    while (!quietList.empty() && quietList.front().deadline <= now) {
        Connection& c = quietList.front();
        const std::string request = std::move(c.request);
        answer(c, requestHead(request));
    }
    for (const Phase phase : {waiting, sending, draining}) {
        auto& list = m_phases[phase];
        while (!list.empty() && list.front().deadline <= now) close(list.front());
    }
    if (m_acceptPaused && now >= m_acceptPausedUntil) resumeAccepting();
}

int ConnectionLoop::waitTimeout(Clock::time_point now) const {
    auto earliest = Clock::time_point::max();
    for (const auto& list : m_phases) {
        if (!list.empty()) earliest = std::min(earliest, list.front().deadline);
    }
    if (m_acceptPaused) earliest = std::min(earliest, m_acceptPausedUntil);
    if (earliest == Clock::time_point::max()) return -1;
    if (earliest <= now) return 0;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(earliest - now).count();
    return static_cast<int>(std::min<long long>(wait, 60'000));
}

void ConnectionLoop::moveTo(Connection& c, Phase phase, Clock::time_point deadline) {
    // Each list stays in deadline order; a new deadline is almost always the
    // latest, so the walk back stops at once.
    auto& target = m_phases[phase];
    auto position = target.end();
    while (position != target.begin() && std::prev(position)->deadline > deadline &&
           std::prev(position) != c.self) {
        --position;
    }
    target.splice(position, m_phases[c.phase], c.self);
    c.phase = phase;
    c.deadline = deadline;
}

bool ConnectionLoop::watch(const Connection& c, std::uint32_t events, int op) {
    epoll_event event{};
    event.events = events;
    event.data.ptr = const_cast<Connection*>(&c);
    return ::epoll_ctl(m_epoll.get(), op, c.socket.get(), &event) == 0;
}

void ConnectionLoop::close(Connection& c) {
    // Closing the descriptor takes it out of the epoll set; the object itself
    // lives until the end of the round, in case an event still names it.
    c.socket.reset();
    c.closed = true;
    m_closed.splice(m_closed.end(), m_phases[c.phase], c.self);
}

void ConnectionLoop::pauseAccepting(Clock::time_point until) {
    epoll_event event{};
    event.data.ptr = &g_listenerTag;
    if (::epoll_ctl(m_epoll.get(), EPOLL_CTL_MOD, m_listener.get(), &event) != 0) return;
    m_acceptPaused = true;
    m_acceptPausedUntil = until;
}

void ConnectionLoop::resumeAccepting() {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.ptr = &g_listenerTag;
    ::epoll_ctl(m_epoll.get(), EPOLL_CTL_MOD, m_listener.get(), &event);
    m_acceptPaused = false;
}

}  // namespace zorv::room
