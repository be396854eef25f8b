/*
 * Drives the view model through its outer connections and checks both what it shows and what
 * reached the disk or the scripted devices: assistant files, saved settings, the room server,
 * shutdown, zoom and language. Most tests build a Studio, act on its view model, then compare the
 * banner, flags and address with the calls that the scripted room and theater recorded. Two tests
 * also put a view model together by hand from StudioServices, one to start again on the same home
 * folder and one to run the real room server.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>

#include "assistants/zorvane_mcp_auto_configurator.h"
#include "studio_test_support.h"

namespace zorv::studiotest {
namespace {

// An agent missing from the list also reads as not connected, so the toggle test expects true
// first, which proves that the entry exists before false is expected.
bool connected(const ZorvaneViewModel& vm, ZorvAIAgentKind agent) {
    for (const ZorvAIAgentStatus& status : vm.agentStatuses()) {
        if (status.agent == agent) return status.isConnected;
    }
    return false;
}

// The same call goes both ways, chosen by the current state. The file is looked for between the
// two toggles, and a clean round trip must leave no banner.
TEST(Assistants, ToggleConnectsThenDisconnectsThroughTheRealFiles) {
    Studio studio;
    ZorvaneViewModel& vm = *studio.vm;
    vm.toggleAgentConnection(ZorvAIAgentKind::opencode);
    EXPECT_TRUE(connected(vm, ZorvAIAgentKind::opencode));
    EXPECT_TRUE(std::filesystem::exists(studio.home.path() / ".config/opencode/opencode.json"));
    vm.toggleAgentConnection(ZorvAIAgentKind::opencode);
    EXPECT_FALSE(connected(vm, ZorvAIAgentKind::opencode));
    EXPECT_FALSE(vm.statusBanner());
}

TEST(Assistants, AFailedChangeShowsTheErrorAndKeepsTheStatuses) {
    Studio::Options options;
    // A folder where the assistant's file must be: it cannot be read or replaced.
    options.prepareHome = [](const std::filesystem::path& home) {
        std::filesystem::create_directories(home / ".codex" / "config.toml");
    };
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    // A copy, so the comparison at the end still holds the statuses from before the toggle even if
    // the view model rebuilds its list.
    const std::vector<ZorvAIAgentStatus> before = vm.agentStatuses();
    vm.toggleAgentConnection(ZorvAIAgentKind::chatgptCodex);
    ASSERT_TRUE(vm.statusBanner());
    EXPECT_FALSE(vm.statusBanner()->empty());
    EXPECT_TRUE(vm.agentStatuses() == before);
}

TEST(Settings, SaveWritesTheFilePrivatelyAndReportsIt) {
    Studio studio;
    ZorvaneViewModel& vm = *studio.vm;
    vm.setVisualStudioConfig({"http://localhost:7860/v1", "Estudio Visual Local / BYOK", false});
    vm.saveVisualStudioConfig();
    EXPECT_EQ(vm.statusBanner(), "Configuración de Estudio IA guardada con protección privada.");
    const std::filesystem::path file =
        VisualStudioEndpointConfig::defaultConfigURL(studio.home.path());
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // st_mode also carries the file type, so the mask keeps just the permission bits: 0100600 &
    // 0777 gives 0600, read and write for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_TRUE(VisualStudioEndpointConfig::load(file) == vm.visualStudioConfig());

    // The next start reads what was saved.
    StudioServices services;
    // The home folder is what links the two view models; the second gets new scripted devices and
    // an index of its own.
    services.home = studio.home.path();
    services.makeTheater = [] { return std::make_unique<ScriptedTheater>(); };
    services.makeVoiceEar = [] { return std::make_unique<ScriptedVoiceEar>(); };
    services.makeRoomServer = [](const SpatialSceneSnapshot&) {
        return std::make_unique<ScriptedRoom>();
    };
    ZorvaneViewModel next(std::make_unique<ZorvaneIndex>(std::nullopt), false, false, services);
    EXPECT_EQ(next.visualStudioConfig().endpointURL, "http://localhost:7860/v1");
    // The first save reported in Spanish; one toggle later the same action must report in English.
    next.toggleLanguage();
    next.saveVisualStudioConfig();
    EXPECT_EQ(next.statusBanner(), "AI Studio settings saved privately.");
}

TEST(Settings, AFolderThatCannotBeCreatedShowsTheError) {
    Studio::Options options;
    // A plain file takes the name .local, so no folder can be made beneath it. Unlike removed
    // permissions, this also stops a test run as root.
    options.prepareHome = [](const std::filesystem::path& home) {
        std::ofstream(home / ".local") << "file";
    };
    Studio studio(options);
    studio.vm->saveVisualStudioConfig();
    ASSERT_TRUE(studio.vm->statusBanner());
    // The error's wording is left open; it just must not be the Spanish success text, which
    // contains "guardada".
    EXPECT_EQ(studio.vm->statusBanner()->find("guardada"), std::string::npos);
}

TEST(Room, StartServesTheCurrentSceneOnTheRoomPortAndStopClearsTheAddress) {
    Studio::Options options;
    options.fill = fillThreeBooks;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    vm.setSpatialAllowLAN(true);
    // Building the Studio and changing the LAN setting may already have sent scenes, so the start
    // is measured as one more than this count.
    const std::size_t scenes = studio.room->snapshots.size();
    vm.toggleSpatialRoomServer();
    EXPECT_EQ(studio.room->snapshots.size(), scenes + 1);  // refreshed just before the start
    ASSERT_EQ(studio.room->startCalls.size(), 1u);
    EXPECT_EQ(studio.room->startCalls[0], std::make_pair(std::uint16_t{8765}, true));
    EXPECT_TRUE(vm.spatialServerRunning());
    EXPECT_EQ(vm.spatialServerURL(), "http://127.0.0.1:8765");
    vm.toggleSpatialRoomServer();
    EXPECT_FALSE(vm.spatialServerRunning());
    EXPECT_EQ(vm.spatialServerURL(), "");
    EXPECT_EQ(studio.room->stopCount, 1);
}

TEST(Room, APortInUseShowsTheFixedMessage) {
    Studio studio;
    studio.room->failStart = true;
    studio.vm->toggleLanguage();
    studio.vm->toggleSpatialRoomServer();
    EXPECT_EQ(studio.vm->statusBanner(), "Could not start the 3D Room on this port.");
    EXPECT_FALSE(studio.vm->spatialServerRunning());
}

TEST(Room, TheToggleAsksTheServerWhetherItRuns) {
    Studio studio;
    ZorvaneViewModel& vm = *studio.vm;
    vm.toggleSpatialRoomServer();
    // The view model still believes the room is up. If the toggle trusted that flag it would stop
    // the room and startCalls would stay at 1; asking the server makes it start a second time.
    studio.room->running = false;  // the listener went away on its own
    vm.toggleSpatialRoomServer();
    EXPECT_EQ(studio.room->startCalls.size(), 2u);
    EXPECT_TRUE(vm.spatialServerRunning());
}

TEST(Room, RealServerStartsAndStopsOnAFreePort) {
    StudioServices services;
    // Declared before the view model, so the folder is removed after the view model has been
    // destroyed.
    TempHome home;
    services.home = home.path();
    services.makeTheater = [] { return std::make_unique<ScriptedTheater>(); };
    services.makeVoiceEar = [] { return std::make_unique<ScriptedVoiceEar>(); };
    services.roomPort = 0;  // never the room's own port in tests
    application();
    ZorvaneViewModel vm(std::make_unique<ZorvaneIndex>(std::nullopt), true, false, services);
    vm.toggleSpatialRoomServer();
    ASSERT_TRUE(vm.spatialServerRunning());
    // With port 0 the system picks a free port, so just the start of the address is known. rfind
    // with position 0 tests for a prefix.
    EXPECT_EQ(vm.spatialServerURL().rfind("http://127.0.0.1:", 0), 0u) << vm.spatialServerURL();
    EXPECT_NE(vm.spatialServerURL(), "http://127.0.0.1:8765");
    vm.shutdownBackgroundServices();
    EXPECT_FALSE(vm.spatialServerRunning());
    EXPECT_FALSE(vm.spatialServer().isRunning());
}

// Shutdown clears the running flags but leaves the address text, whereas stopping the room with
// the toggle empties it.
TEST(Shutdown, StopsTheaterAndRoomButKeepsTheAddress) {
    Studio studio;
    ZorvaneViewModel& vm = *studio.vm;
    vm.toggleSpatialRoomServer();
    vm.setIsTheaterPlaying(true);
    const int stops = studio.theater->stopCount;
    vm.shutdownBackgroundServices();
    EXPECT_EQ(studio.theater->stopCount, stops + 1);
    EXPECT_FALSE(vm.isTheaterPlaying());
    EXPECT_FALSE(studio.room->running);
    EXPECT_FALSE(vm.spatialServerRunning());
    EXPECT_EQ(vm.spatialServerURL(), "http://127.0.0.1:8765");
}

// Six steps up reach 1.9; the seventh would give 2.05 and is held at 2.0. Going down therefore
// starts from 2.0 and passes 1.85 and 1.7, not the values of the way up, until 0.95 is held at
// 1.0.
TEST(Zoom, StepsByFifteenHundredthsWithinOneAndTwo) {
    Studio studio;
    ZorvaneViewModel& vm = *studio.vm;
    std::vector<double> up;
    for (int i = 0; i < 8; ++i) {
        vm.zoomIn();
        up.push_back(vm.uiScale());
    }
    const std::vector<double> expectedUp{1.15, 1.3, 1.45, 1.6, 1.75, 1.9, 2.0, 2.0};
    std::vector<double> down;
    for (int i = 0; i < 8; ++i) {
        vm.zoomOut();
        down.push_back(vm.uiScale());
    }
    const std::vector<double> expectedDown{1.85, 1.7, 1.55, 1.4, 1.25, 1.1, 1.0, 1.0};
    for (std::size_t i = 0; i < 8; ++i) {
        // Repeated steps of 0.15 gather rounding errors, so the comparison allows a few units in
        // the last place.
        EXPECT_DOUBLE_EQ(up[i], expectedUp[i]) << i;
        EXPECT_DOUBLE_EQ(down[i], expectedDown[i]) << i;
    }
    vm.zoomIn();
    vm.resetZoom();
    EXPECT_DOUBLE_EQ(vm.uiScale(), 1.0);
}

TEST(Language, ToggleSwitchesAndRefreshesTheSceneEachTime) {
    Studio::Options options;
    options.fill = fillThreeBooks;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    vm.toggleLanguage();
    EXPECT_EQ(vm.language(), AppLanguage::english);
    EXPECT_EQ(studio.room->snapshots.back().bookTitle, "Book a");
    EXPECT_EQ(studio.room->snapshots.back().excerpt, "Text 1 of a");
    // Counted after the first toggle, so the second one must add exactly one scene, and that scene
    // must carry the Spanish title again.
    const std::size_t scenes = studio.room->snapshots.size();
    vm.toggleLanguage();
    EXPECT_EQ(vm.language(), AppLanguage::spanish);
    EXPECT_EQ(studio.room->snapshots.size(), scenes + 1);
    EXPECT_EQ(studio.room->snapshots.back().bookTitle, "Libro a");
}

}  // namespace
}  // namespace zorv::studiotest
