#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "fs/file_descriptor.h"
#include "room/room_server_limits.h"
#include "room/spatial_scene_snapshot.h"

namespace zorv {

// The 3D Room's HTTP server: serves the current snapshot as JSON on "/api/state"
// and the room page on every other path, from its own thread. Listens on the
// loopback address unless the caller allows the local network.
class SpatialWebXRServer final {
public:
    explicit SpatialWebXRServer(SpatialSceneSnapshot initialSnapshot, RoomServerLimits limits = {});
    ~SpatialWebXRServer();

    SpatialWebXRServer(const SpatialWebXRServer&) = delete;
    SpatialWebXRServer& operator=(const SpatialWebXRServer&) = delete;

    // Stops any listener, starts a new one on `port` (0: any free port) and waits
    // up to the readiness bound; returns "http://host:port". Throws
    // std::system_error when the listener fails within the wait (port taken).
    std::string start(std::uint16_t port, bool allowLAN);

    // Closes the listener and every connection; safe when stopped.
    void stop();

    // The next request serves this snapshot. Requests share it, never copy it: an
    // excerpt may run to millions of characters.
    void updateSnapshot(SpatialSceneSnapshot snapshot);

    bool isRunning() const noexcept { return m_isRunning.load(); }
    std::uint16_t activePort() const noexcept { return m_activePort.load(); }
    bool exposeOnLAN() const noexcept { return m_exposeOnLAN.load(); }

private:
    struct Startup;

    void stopLocked();
    void run(std::uint16_t port, bool allowLAN, std::shared_ptr<Startup> startup);
    std::shared_ptr<const SpatialSceneSnapshot> currentSnapshot() const;

    const RoomServerLimits m_limits;
    mutable std::mutex m_snapshotMutex;  // guards m_currentSnapshot only
    // Never changed once made: replaced whole, so a request serving it keeps it whole.
    std::shared_ptr<const SpatialSceneSnapshot> m_currentSnapshot;

    std::mutex m_controlMutex;  // serialises start and stop
    std::thread m_thread;
    FileDescriptor m_wake;  // eventfd that asks the server thread to finish
    std::atomic<bool> m_stopRequested{false};

    std::atomic<bool> m_isRunning{false};
    std::atomic<std::uint16_t> m_activePort{0};
    std::atomic<bool> m_exposeOnLAN{false};
};

}  // namespace zorv
