// room_preview: serves a 3D Room snapshot on the loopback address.
//
//   room_preview [--port N] [--lan] [SNAPSHOT_JSON]
//
// Prints the room's address on the first line of standard output, then reads
// standard input: every non-blank line is a new snapshot (the JSON form of
// /api/state), acknowledged with "updated". Serves until SIGINT or SIGTERM.

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "room/spatial_webxr_server.h"

namespace {

constexpr const char* kUsage = "usage: room_preview [--port N] [--lan] [SNAPSHOT_JSON]\n";

zorv::SpatialSceneSnapshot sampleScene() {
    return {"Estudio en escarlata",
            "Arthur Conan Doyle",
            "Capítulo 1: El señor Sherlock Holmes",
            1,
            120,
            "Watson",
            "«Ha estado usted en Afganistán, por lo que veo.»",
            "Lluvia nocturna"};
}

std::optional<int> parsePort(const std::string& text) {
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int port = std::stoi(text);
    if (port > 65535) return std::nullopt;
    return port;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 8765;
    bool allowLAN = false;
    zorv::SpatialSceneSnapshot scene = sampleScene();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            const auto parsed = parsePort(argv[++i]);
            if (!parsed) {
                std::cerr << "room_preview: not a port: " << argv[i] << "\n" << kUsage;
                return 2;
            }
            port = *parsed;
        } else if (arg == "--lan") {
            allowLAN = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cerr << kUsage;
            return 0;
        } else if (auto decoded = zorv::decodeSpatialSceneSnapshot(arg)) {
            scene = *decoded;
        } else {
            std::cerr << "room_preview: not a snapshot: " << arg << "\n" << kUsage;
            return 2;
        }
    }

    // The signals are taken by sigwait below, never by a handler on some thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    zorv::SpatialWebXRServer server(scene);
    try {
        std::cout << server.start(static_cast<std::uint16_t>(port), allowLAN) << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "room_preview: cannot start: " << e.what() << "\n";
        return 1;
    }

    std::thread([&server] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            if (auto next = zorv::decodeSpatialSceneSnapshot(line)) {
                server.updateSnapshot(*next);
                std::cout << "updated" << std::endl;
            } else {
                std::cerr << "room_preview: not a snapshot: " << line << std::endl;
            }
        }
    }).detach();

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    std::cout.flush();  // not fflush(nullptr): the reader holds the lock of stdin
    std::_Exit(0);      // the stdin reader may still be blocked in a read
}
