/*
 * Passes the studio's room calls straight to a SpatialWebXRServer held by value, so the server is
 * built and destroyed together with the adapter.
 */
#pragma once

#include "iRoomServer.h"
#include "room/spatial_webxr_server.h"

namespace zorv {

// The real 3D Room server behind the studio's interface.
class RoomServerAdapter final : public IRoomServer {
public:
    explicit RoomServerAdapter(SpatialSceneSnapshot initialSnapshot)
        : m_server(std::move(initialSnapshot)) {}

    std::string start(std::uint16_t port, bool allowLAN) override {
        return m_server.start(port, allowLAN);
    }
    void stop() override { m_server.stop(); }
    // Takes the snapshot by value and moves it on, so this layer adds no copy of its text.
    void updateSnapshot(SpatialSceneSnapshot snapshot) override {
        m_server.updateSnapshot(std::move(snapshot));
    }
    bool isRunning() const override { return m_server.isRunning(); }

    SpatialWebXRServer& server() { return m_server; }

private:
    SpatialWebXRServer m_server;
};

}  // namespace zorv
