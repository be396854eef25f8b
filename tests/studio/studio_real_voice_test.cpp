#include <gtest/gtest.h>

#include <thread>

#include "engines/voice_ear_adapter.h"
#include "listening/scripted_audio_input.h"
#include "studio_test_support.h"

namespace zorv::studiotest {
namespace {

// A live recogniser whose "best transcription" the test decides.
class ScriptedRecognizer final : public audio::ISpeechRecognizer {
public:
    class Session final : public audio::ISpeechRecognitionSession {
    public:
        void appendAudio(const audio::AudioInputBuffer&) override {}
        void endAudio() override {}
        void cancel() override {}
    };
    audio::RecognitionResultHandler handler;

    bool isAuthorized() const override { return true; }
    std::unique_ptr<audio::ISpeechRecognitionSession> startSession(
        std::string_view, double, audio::RecognitionResultHandler h) override {
        handler = std::move(h);
        return std::make_unique<Session>();
    }
};

// The real spoken-question engine, on a scripted input without a model: the permission
// flow, listening and the live transcript as the question.
TEST(RealVoice, ExplanationThenListeningThenTheTranscriptIsAsked) {
    application();
    TempHome home;
    auto recognizer = std::make_shared<ScriptedRecognizer>();
    StudioServices services;
    services.home = home.path();
    services.makeTheater = [] { return std::make_unique<ScriptedTheater>(); };
    services.makeRoomServer = [](const SpatialSceneSnapshot&) {
        return std::make_unique<ScriptedRoom>();
    };
    services.makeVoiceEar = [&] {
        audio::LocalVoiceEarEngine::Services voice;
        auto authoriser = std::make_shared<audio::MicrophoneAuthoriser>();
        voice.authoriser = authoriser;
        voice.input = std::make_unique<audio::ScriptedAudioInput>();
        voice.recognizer = recognizer;
        voice.modelFolder = home.path() / "no-model";
        return std::make_unique<VoiceEarAdapter>(
            std::make_unique<audio::LocalVoiceEarEngine>(std::move(voice)), authoriser);
    };
    ZorvaneViewModel vm(std::make_unique<ZorvaneIndex>(std::nullopt), true, false, services);

    vm.toggleVoiceMicrophone();
    ASSERT_TRUE(vm.showMicPermissionSheet());
    EXPECT_FALSE(vm.voiceEarEngine().isListening());
    vm.confirmMicrophonePermissionAndListen();
    ASSERT_TRUE(pumpUntil([&] { return vm.voiceEarEngine().isListening(); }));
    ASSERT_TRUE(recognizer->handler);
    std::thread([&] { recognizer->handler("¿Quién es Watson?"); }).join();
    auto& engine = static_cast<VoiceEarAdapter&>(vm.voiceEarEngine()).engine();
    ASSERT_TRUE(pumpUntil([&] { return engine.liveTranscript() == "¿Quién es Watson?"; }));

    vm.toggleVoiceMicrophone();  // stop: no model, so the live transcript is the question
    ASSERT_TRUE(pumpUntil([&] { return !vm.dialogueHistory().empty(); }));
    EXPECT_EQ(vm.dialogueHistory()[0].question, "¿Quién es Watson?");
    EXPECT_FALSE(vm.voiceEarEngine().isListening());
}

// The adapter passes on the engine's two signals as they fire, before the engine
// stores the value: a listener still reads the old flag and note.
TEST(RealVoice, AdapterAnnouncesListeningAndNoteBeforeTheyAreStored) {
    application();
    TempHome home;
    audio::LocalVoiceEarEngine::Services voice;
    auto authoriser =
        std::make_shared<audio::MicrophoneAuthoriser>(MicrophonePermissionStatus::authorized);
    voice.authoriser = authoriser;
    voice.input = std::make_unique<audio::ScriptedAudioInput>();
    voice.modelFolder = home.path() / "no-model";
    VoiceEarAdapter ear(std::make_unique<audio::LocalVoiceEarEngine>(std::move(voice)), authoriser);

    std::vector<std::string> seen;  // "announced value / stored value"
    QObject::connect(&ear, &IVoiceEar::isListeningChanged, [&](bool value) {
        seen.push_back(std::string("listening ") + (value ? "1" : "0") + " / " +
                       (ear.isListening() ? "1" : "0"));
    });
    QObject::connect(&ear, &IVoiceEar::statusNoteChanged, [&](const std::string& note) {
        seen.push_back("note " + note + " / " + ear.statusNote());
    });

    ear.requestMicrophoneAndStart(AppLanguage::english, {});
    ASSERT_TRUE(ear.isListening());
    const std::string listening = audio::LocalVoiceEarEngine::listeningNote(AppLanguage::english);
    EXPECT_EQ(ear.statusNote(), listening);
    ear.stopAndTranscribe(AppLanguage::english, {});
    EXPECT_FALSE(ear.isListening());
    EXPECT_EQ(ear.statusNote(), "");

    // Starting first stops any capture (announcing "not listening") and clears nothing else.
    const std::vector<std::string> expected{
        "listening 0 / 0", "listening 1 / 0",      "note " + listening + " / ",
        "listening 0 / 1", "note  / " + listening,
    };
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace zorv::studiotest
