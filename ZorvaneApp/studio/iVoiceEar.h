#pragma once

#include <functional>
#include <string>

#include "model/app_language.h"
#include "listening/microphone_authoriser.h"

namespace zorv {

using audio::MicrophonePermissionStatus;

// Spoken questions: captures the microphone and hands the final text to a completion
// on the main thread. Problems are the engine's own status note, never thrown.
class IVoiceEar {
public:
    using Completion = std::function<void(const std::string& text)>;

    virtual ~IVoiceEar() = default;
    virtual bool isListening() const = 0;
    virtual MicrophonePermissionStatus microphonePermissionStatus() const = 0;
    // Asks for the microphone when needed and starts listening once it is granted.
    virtual void requestMicrophoneAndStart(AppLanguage language, Completion onCompleted) = 0;
    // Stops capturing and calls `onCompleted` at most once with the transcript.
    virtual void stopAndTranscribe(AppLanguage language, Completion onCompleted) = 0;
};

}  // namespace zorv
