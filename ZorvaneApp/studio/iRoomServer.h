#pragma once

#include <cstdint>
#include <string>

#include "room/spatial_scene_snapshot.h"

namespace zorv {

// The 3D Room's server as the studio drives it.
class IRoomServer {
public:
    virtual ~IRoomServer() = default;
    // The room's address; throws when the listener cannot start (a port in use).
    virtual std::string start(std::uint16_t port, bool allowLAN) = 0;
    virtual void stop() = 0;
    // Taken whole: a beat's text, which the scene holds, may run to millions of
    // characters, and is copied once, into the scene, not again on its way.
    virtual void updateSnapshot(SpatialSceneSnapshot snapshot) = 0;
    virtual bool isRunning() const = 0;
};

}  // namespace zorv
