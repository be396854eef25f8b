#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "listening/microphone_authoriser.h"
#include "model/app_language.h"

namespace zorv {

using audio::MicrophonePermissionStatus;

// Spoken questions: captures the microphone and hands the final text to a completion
// on the main thread. Problems are the engine's own status note, never thrown.
// Lives on the main thread. The dialogue panel follows the listening flag and the note
// directly (the view model does not mirror them); like the view model's properties,
// both signals announce the new value before the engine stores it.
class IVoiceEar : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(const std::string& text)>;

    using QObject::QObject;
    ~IVoiceEar() override = default;

    virtual bool isListening() const = 0;
    // Empty while the engine has nothing to say.
    virtual std::string statusNote() const = 0;
    virtual MicrophonePermissionStatus microphonePermissionStatus() const = 0;
    // Asks for the microphone when needed and starts listening once it is granted.
    virtual void requestMicrophoneAndStart(AppLanguage language, Completion onCompleted) = 0;
    // Stops capturing and calls `onCompleted` at most once with the transcript.
    virtual void stopAndTranscribe(AppLanguage language, Completion onCompleted) = 0;

signals:
    void isListeningChanged(bool isListening);
    void statusNoteChanged(const std::string& statusNote);
};

}  // namespace zorv
