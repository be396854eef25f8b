#pragma once

#include <chrono>
#include <cstddef>

namespace zorv {

// How long and how many: one silent or slow client must not stall the room.
struct RoomServerLimits {
    std::chrono::milliseconds receiveDeadline{5000};  // from accept to the whole header block
    std::chrono::milliseconds sendDeadline{5000};     // for the whole response
    // Reading what the client still sends after its response: short, since the
    // response is already with the kernel and only a reset could still lose it.
    std::chrono::milliseconds drainDeadline{500};
    // How long bytes that do not look like HTTP wait for more before they are
    // answered as they stand.
    std::chrono::milliseconds quietDelay{100};
    // Open at once; an idle connection costs a few hundred bytes here. The
    // process's descriptor limit lowers it further when needed.
    std::size_t maxConnections = 4096;
    std::chrono::milliseconds readinessWait{2000};  // how long start() waits for the listener
};

}  // namespace zorv
