#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "listening/captured_sample_store.h"
#include "listening/iAudioInput.h"
#include "listening/iSpeechRecognizer.h"
#include "listening/microphone_authoriser.h"
#include "listening/transcription_pipeline.h"
#include "model/app_language.h"

namespace zorv::audio {

// Spoken questions: records the default input into a store of mono samples near 16 kHz,
// shows a live transcript when an on-device recogniser serves the language, and on stop
// turns the samples into the question text with the local transcription model, falling
// back to the live transcript. Lives on the main thread; each published property
// announces its new value through its signal before the value is stored.
class LocalVoiceEarEngine : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(const std::string&)>;

    // What the engine talks to; every member may be replaced by a scripted one.
    struct Services {
        std::shared_ptr<IMicrophoneAuthoriser> authoriser;
        std::unique_ptr<IAudioInput> input;
        std::shared_ptr<ISpeechRecognizer> recognizer;  // null: no live recognition
        std::shared_ptr<ITranscriptionBackend> transcriptionBackend;
        std::filesystem::path modelFolder;
    };
    // The machine's own: the shared authoriser, the PulseAudio input, pocketsphinx and the
    // default transcription runner over modelCacheDirectory().
    static Services defaultServices();

    explicit LocalVoiceEarEngine(QObject* parent = nullptr);
    explicit LocalVoiceEarEngine(Services services, QObject* parent = nullptr);
    ~LocalVoiceEarEngine() override;

    static MicrophonePermissionStatus microphonePermissionStatus();
    // The per-user folder of the transcription model, under the data folder.
    static std::filesystem::path modelCacheDirectory();
    static bool isCohereCachedLocally();

    // Starts listening when allowed. `onCompleted` is never called: the question text
    // arrives through stopAndTranscribe.
    void requestMicrophoneAndStart(AppLanguage language, Completion onCompleted);
    // Ends listening and hands the question text to `onCompleted` on the main thread, at
    // most once and only when it is not empty.
    void stopAndTranscribe(AppLanguage language, Completion onCompleted);

    void startCapture(AppLanguage language);
    void stopCapture();

    bool isListening() const { return m_isListening; }
    const std::string& liveTranscript() const { return m_liveTranscript; }
    const std::string& statusNote() const { return m_statusNote; }
    VoiceEarBackendStatus backendStatus() const { return m_backendStatus; }
    bool hasLoadedCohereModels() const { return m_coherePipeline.hasLoadedModel(); }
    std::size_t capturedSampleCount() const { return m_capturedSamples.size(); }

    // The status notes; English for `english`, Spanish otherwise.
    static std::string microphoneDeniedNote(AppLanguage language);
    static std::string permissionRefusedNote(AppLanguage language);
    static std::string noInputNote(AppLanguage language);
    static std::string captureFailedNote(AppLanguage language);
    static std::string listeningNote(AppLanguage language);
    static std::string transcribingNote(AppLanguage language);

    static constexpr std::size_t kTapBufferFrames = 2048;
    static constexpr std::size_t kMinimumTranscriptionSamples = 4000;

signals:
    void isListeningChanged(bool isListening);
    void liveTranscriptChanged(std::string liveTranscript);
    void statusNoteChanged(std::string statusNote);

private:
    // Posts main-thread tasks from other threads for as long as the engine exists.
    class MainThreadHop;

    void appendCapturedBuffer(const AudioInputBuffer& buffer, std::size_t stride);
    void publishLiveTranscript(const std::string& text);
    void transcribeCapturedSamples(std::vector<float> samples, std::string fallback,
                                   Completion onCompleted);
    void finishTranscription(TranscriptionPipeline::Outcome outcome, const std::string& fallback,
                             const Completion& onCompleted);
    void fallBack(const std::string& fallback, const Completion& onCompleted);

    void setIsListening(bool value);
    void setLiveTranscript(std::string value);
    void setStatusNote(std::string value);

    bool m_isListening = false;
    std::string m_liveTranscript;
    std::string m_statusNote;
    VoiceEarBackendStatus m_backendStatus;
    std::shared_ptr<IMicrophoneAuthoriser> m_authoriser;
    std::unique_ptr<IAudioInput> m_audioInput;
    std::shared_ptr<ISpeechRecognizer> m_recognizer;
    std::filesystem::path m_modelFolder;
    CapturedSampleStore m_capturedSamples;  // with speechRequest, under its one lock
    std::shared_ptr<ISpeechRecognitionSession> m_speechTask;
    std::shared_ptr<MainThreadHop> m_hop;
    TranscriptionPipeline m_coherePipeline;
};

}  // namespace zorv::audio
