#include <gtest/gtest.h>

#include <thread>

#include "engines/theater_engine_adapter.h"
#include "output/pulled_audio_output.h"
#include "studio_test_support.h"

namespace zorv::studiotest {
namespace {

using namespace std::chrono_literals;

// Speaks nothing; the test says when an utterance has ended.
class SilentSynthesizer final : public audio::ISpeechSynthesizer {
public:
    // Requests in the order they were made. finishLatest reads the last one, so it needs at least
    // one entry.
    std::vector<audio::SpeechUtterance> spoken;

    std::vector<audio::SystemVoice> installedVoices() override {
        return {{"es-a", "Ana", "es-ES"}};
    }
    std::optional<audio::SystemVoice> voiceForLanguage(const std::string& code) override {
        return audio::pickVoiceForLanguage(installedVoices(), code);
    }
    void speak(const audio::SpeechUtterance& utterance) override { spoken.push_back(utterance); }
    bool isSpeaking() const override { return false; }
    void stopSpeakingImmediately() override {}
    void setFinishedHandler(FinishedHandler handler) override { m_handler = std::move(handler); }
    // As the platform reports it: from another thread.
    void finishLatest() {
        const std::uint64_t id = spoken.back().id;
        // Joining means the handler has returned before the test goes on, but the reaction to it
        // may still be waiting in the event loop.
        std::thread([this, id] { m_handler(id); }).join();
    }

private:
    FinishedHandler m_handler;
};

// The real theater engine and Foley engine (on a hand-pulled output) behind the
// studio's adapter: the engine's published values must reach the view model.
TEST(RealTheater, BeatsAdvanceAndTheStudioMirrorsTheEngine) {
    application();
    TempHome home;
    SilentSynthesizer* synthesizer = nullptr;
    StudioServices services;
    services.home = home.path();
    services.makeTheater = [&] {
        auto scripted = std::make_unique<SilentSynthesizer>();
        // Taken before ownership moves into the adapter, so the test can still reach the
        // synthesizer while the view model lives.
        synthesizer = scripted.get();
        return std::make_unique<TheaterEngineAdapter>(
            std::make_shared<audio::FoleySoundEngine>(std::make_unique<audio::PulledAudioOutput>(),
                                                      1ms),
            std::move(scripted));
    };
    services.makeVoiceEar = [] { return std::make_unique<ScriptedVoiceEar>(); };
    services.makeRoomServer = [](const SpatialSceneSnapshot&) {
        return std::make_unique<ScriptedRoom>();
    };
    auto index = std::make_unique<ZorvaneIndex>(std::nullopt);
    fillThreeBooks(*index);
    ZorvaneViewModel vm(std::move(index), false, false, services);

    // Moves book a from its bookmark on page 3 back to page 1, so that playback starts at a-b0 and
    // has a next beat to go to.
    vm.setBookmarkPage(1);
    vm.toggleTheaterPlayback();
    ASSERT_TRUE(pumpUntil([&] { return vm.isTheaterPlaying(); }));
    ASSERT_EQ(synthesizer->spoken.size(), 1u);
    EXPECT_EQ(synthesizer->spoken[0].text, "Texto 0 de a");
    EXPECT_EQ(vm.activeBeatId(), "a-b0");

    synthesizer->finishLatest();
    ASSERT_TRUE(pumpUntil([&] { return synthesizer->spoken.size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return vm.activeBeatId() == "a-b1"; }));
    // The bookmark follows the spoken beat: a-b1 lies on page 3.
    EXPECT_EQ(vm.books()[0].currentBookmarkPage, 3);

    vm.toggleTheaterPlayback();
    EXPECT_FALSE(vm.isTheaterPlaying());
    // Gives updates still queued from before the stop time to arrive; none may switch playback on
    // again or move the beat.
    pumpFor(20ms);
    EXPECT_FALSE(vm.isTheaterPlaying());
    EXPECT_EQ(vm.activeBeatId(), "a-b1");
}

}  // namespace
}  // namespace zorv::studiotest
