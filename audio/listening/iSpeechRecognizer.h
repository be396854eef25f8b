#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "listening/iAudioInput.h"

namespace zorv::audio {

// One live recognition: fed from the capture tap, reporting its best text so far.
class ISpeechRecognitionSession {
public:
    virtual ~ISpeechRecognitionSession() = default;
    // Called on the audio input thread: copies the block and returns at once.
    virtual void appendAudio(const AudioInputBuffer& buffer) = 0;
    // No more audio: the session reports its last result and ends.
    virtual void endAudio() = 0;
    // Ends without further results and returns at once; once it returns the handler is
    // never called again.
    virtual void cancel() = 0;
};

// The best transcription so far, reported from the recogniser's own thread.
using RecognitionResultHandler = std::function<void(const std::string& bestTranscription)>;

// The on-device live recogniser.
class ISpeechRecognizer {
public:
    virtual ~ISpeechRecognizer() = default;
    // Whether recognition was already allowed; the program never asks for it.
    virtual bool isAuthorized() const = 0;
    // A running session for the locale ("en-US", "es-ES") reporting partial results, or
    // null when there is no on-device recogniser for it.
    virtual std::unique_ptr<ISpeechRecognitionSession> startSession(
        std::string_view localeIdentifier, double inputSampleRate,
        RecognitionResultHandler handler) = 0;
};

}  // namespace zorv::audio
