#pragma once

#include "iVoiceEar.h"

namespace zorv {

// Stands in for the spoken-question engine until it is part of the program: the
// permission flow runs as usual, but listening never starts and nothing is transcribed.
class UnavailableVoiceEar final : public IVoiceEar {
public:
    bool isListening() const override { return false; }
    MicrophonePermission microphonePermissionStatus() const override { return m_permission; }
    std::string statusNote() const override { return m_statusNote; }
    void requestMicrophoneAndStart(AppLanguage language, Completion onCompleted) override;
    void stopAndTranscribe(AppLanguage language, Completion onCompleted) override {}

private:
    MicrophonePermission m_permission = MicrophonePermission::notDetermined;
    std::string m_statusNote;
};

}  // namespace zorv
