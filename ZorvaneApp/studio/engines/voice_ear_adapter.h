#pragma once

#include <memory>

#include "iVoiceEar.h"
#include "voice/local_voice_ear_engine.h"

namespace zorv {

// The real spoken-question engine behind the studio's interface. The engine stays
// reachable: the dialogue panel observes its listening flag and status note itself.
class VoiceEarAdapter final : public IVoiceEar {
public:
    // The machine's microphone, recogniser and transcription model; nothing is loaded yet.
    VoiceEarAdapter() : m_engine(std::make_unique<audio::LocalVoiceEarEngine>()) {}
    explicit VoiceEarAdapter(std::unique_ptr<audio::LocalVoiceEarEngine> engine)
        : m_engine(std::move(engine)) {}

    bool isListening() const override { return m_engine->isListening(); }
    MicrophonePermissionStatus microphonePermissionStatus() const override {
        return audio::LocalVoiceEarEngine::microphonePermissionStatus();
    }
    void requestMicrophoneAndStart(AppLanguage language, Completion onCompleted) override {
        m_engine->requestMicrophoneAndStart(language, std::move(onCompleted));
    }
    void stopAndTranscribe(AppLanguage language, Completion onCompleted) override {
        m_engine->stopAndTranscribe(language, std::move(onCompleted));
    }

    audio::LocalVoiceEarEngine& engine() { return *m_engine; }

private:
    std::unique_ptr<audio::LocalVoiceEarEngine> m_engine;
};

}  // namespace zorv
