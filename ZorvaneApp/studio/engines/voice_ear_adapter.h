#pragma once

#include <memory>

#include "iVoiceEar.h"
#include "voice/local_voice_ear_engine.h"

namespace zorv {

// The real spoken-question engine behind the studio's interface. The engine's own
// signals are forwarded as they fire, before the engine stores the value, so a
// listener sees the same order as with the view model's properties.
class VoiceEarAdapter final : public IVoiceEar {
public:
    // The machine's microphone, recogniser and transcription model; nothing is loaded yet.
    VoiceEarAdapter()
        : VoiceEarAdapter(std::make_unique<audio::LocalVoiceEarEngine>(),
                          audio::MicrophoneAuthoriser::shared()) {}
    // `authoriser` must be the one the engine was given, so both read the same consent.
    VoiceEarAdapter(std::unique_ptr<audio::LocalVoiceEarEngine> engine,
                    std::shared_ptr<audio::IMicrophoneAuthoriser> authoriser)
        : m_engine(std::move(engine)), m_authoriser(std::move(authoriser)) {
        connect(m_engine.get(), &audio::LocalVoiceEarEngine::isListeningChanged, this,
                &IVoiceEar::isListeningChanged, Qt::DirectConnection);
        connect(m_engine.get(), &audio::LocalVoiceEarEngine::statusNoteChanged, this,
                &IVoiceEar::statusNoteChanged, Qt::DirectConnection);
    }

    bool isListening() const override { return m_engine->isListening(); }
    std::string statusNote() const override { return m_engine->statusNote(); }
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
