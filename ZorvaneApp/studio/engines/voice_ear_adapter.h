#pragma once

#include <memory>

#include "iVoiceEar.h"
#include "listening/local_voice_ear_engine.h"

namespace zorv {

// The real spoken-question engine behind the studio's interface. The engine stays
// reachable: the dialogue panel observes its listening flag and status note itself.
class VoiceEarAdapter final : public IVoiceEar {
public:
    // The machine's microphone, recogniser and transcription model; nothing is loaded yet.
    VoiceEarAdapter()
        : m_engine(std::make_unique<audio::LocalVoiceEarEngine>()),
          m_authoriser(audio::MicrophoneAuthoriser::shared()) {}
    // `authoriser` must be the one the engine was given, so both read the same consent.
    VoiceEarAdapter(std::unique_ptr<audio::LocalVoiceEarEngine> engine,
                    std::shared_ptr<audio::IMicrophoneAuthoriser> authoriser)
        : m_engine(std::move(engine)), m_authoriser(std::move(authoriser)) {}

    bool isListening() const override { return m_engine->isListening(); }
    MicrophonePermissionStatus microphonePermissionStatus() const override {
        return m_authoriser->status();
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
    std::shared_ptr<audio::IMicrophoneAuthoriser> m_authoriser;
};

}  // namespace zorv
