/*
 * Records a spoken question, shows live text meanwhile and turns the recording into final text.
 * requestMicrophoneAndStart() leads to startCapture(), whose tap feeds each block to the live
 * recogniser and, thinned, to `m_capturedSamples`. stopAndTranscribe() ends the capture and either
 * submits the samples to the pipeline or settles for the live text. Answers from the permission
 * request, the recogniser and the pipeline may come on other threads, so they return through the
 * hop and touch the engine's state only on its own thread.
 */
#include "listening/local_voice_ear_engine.h"

#include <QMetaObject>

#include "fs/places.h"
#include "listening/pocketsphinx_recognizer.h"
#include "listening/pulse_audio_input.h"
#include "model/l10n.h"
#include "text/trimming.h"

namespace zorv::audio {

// Can outlive the engine while a late callback is using it. Callbacks keep a weak pointer, and
// `m_engine` turns null before the engine is torn down, so a late answer ends at one check or the
// other.
class LocalVoiceEarEngine::MainThreadHop {
public:
    explicit MainThreadHop(LocalVoiceEarEngine* engine) : m_engine(engine) {}

    // Queues `task` on the engine's thread; dropped once the engine is gone (queued calls
    // die with their QObject). The lock keeps the engine alive while the task is queued.
    void post(std::function<void(LocalVoiceEarEngine&)> task) {
        std::lock_guard lock(m_mutex);
        if (!m_engine) return;
        LocalVoiceEarEngine* engine = m_engine;
        // Queued even on the engine's own thread: the task runs after this mutex is released, so
        // it may post again without deadlock.
        QMetaObject::invokeMethod(
            engine, [engine, task = std::move(task)] { task(*engine); }, Qt::QueuedConnection);
    }
    void detach() {
        std::lock_guard lock(m_mutex);
        m_engine = nullptr;
    }

private:
    std::mutex m_mutex;
    LocalVoiceEarEngine* m_engine;
};

LocalVoiceEarEngine::Services LocalVoiceEarEngine::defaultServices() {
    Services services;
    services.authoriser = MicrophoneAuthoriser::shared();
    services.input = std::make_unique<PulseAudioInput>();
    services.recognizer = std::make_shared<PocketsphinxRecognizer>();
    services.transcriptionBackend = makeDefaultTranscriptionBackend();
    services.modelFolder = modelCacheDirectory();
    return services;
}

LocalVoiceEarEngine::LocalVoiceEarEngine(QObject* parent)
    : LocalVoiceEarEngine(defaultServices(), parent) {}

// A missing authoriser is replaced by the shared one, while a null input or recogniser is allowed
// and only disables capture or live text. The backend status comes from the model files present
// now; stopAndTranscribe() looks for them again on each use.
LocalVoiceEarEngine::LocalVoiceEarEngine(Services services, QObject* parent)
    : QObject(parent),
      m_backendStatus(transcription_model_files::arePresent(services.modelFolder)
                          ? VoiceEarBackendStatus::neuralEngineCached
                          : VoiceEarBackendStatus::appleOnDeviceFallback),
      m_authoriser(services.authoriser ? std::move(services.authoriser)
                                       : MicrophoneAuthoriser::shared()),
      m_audioInput(std::move(services.input)),
      m_recognizer(std::move(services.recognizer)),
      m_modelFolder(services.modelFolder),
      m_hop(std::make_shared<MainThreadHop>(this)),
      m_coherePipeline(services.transcriptionBackend, std::move(services.modelFolder)) {
    // Lets the std::string signals cross threads in queued connections.
    qRegisterMetaType<std::string>();
}

LocalVoiceEarEngine::~LocalVoiceEarEngine() {
    // Detached first, so callbacks arriving during teardown queue nothing. The tap goes next
    // because its handler uses `this`, and the session is cancelled rather than ended since no one
    // is left to take a last result.
    m_hop->detach();
    if (m_audioInput) m_audioInput->removeTap();
    if (m_audioInput && m_audioInput->isRunning()) m_audioInput->stop();
    if (auto request = m_capturedSamples.takeRequest()) request->cancel();
    if (m_speechTask) m_speechTask->cancel();
}

MicrophonePermissionStatus LocalVoiceEarEngine::microphonePermissionStatus() {
    return MicrophoneAuthoriser::shared()->status();
}

std::filesystem::path LocalVoiceEarEngine::modelCacheDirectory() {
    return resolvePlaces().dataFolder / "Models" / "cohere-transcribe";
}

bool LocalVoiceEarEngine::isCohereCachedLocally() {
    return transcription_model_files::arePresent(modelCacheDirectory());
}

std::string LocalVoiceEarEngine::microphoneDeniedNote(AppLanguage language) {
    return L10n::s(
        "Activa el micrófono para Zorvane en Ajustes del Sistema > Privacidad o escribe tu "
        "pregunta.",
        "Enable Microphone for Zorvane in System Settings > Privacy, or type your question.",
        language);
}
std::string LocalVoiceEarEngine::permissionRefusedNote(AppLanguage language) {
    return L10n::s("Permiso de micrófono no concedido. Puedes seguir preguntando por escrito.",
                   "Microphone permission was not granted. You can keep asking by text.", language);
}
std::string LocalVoiceEarEngine::noInputNote(AppLanguage language) {
    return L10n::s("No se detectó entrada de micrófono activa.",
                   "No active microphone input detected.", language);
}
std::string LocalVoiceEarEngine::captureFailedNote(AppLanguage language) {
    return L10n::s("No se pudo iniciar la captura de voz local.",
                   "Could not start local voice capture.", language);
}
std::string LocalVoiceEarEngine::listeningNote(AppLanguage language) {
    return L10n::s("Escuchando en tu equipo… pulsa de nuevo para enviar.",
                   "Listening locally on your computer… press again to send.", language);
}
std::string LocalVoiceEarEngine::transcribingNote(AppLanguage language) {
    return L10n::s("Procesando tu voz en local…", "Processing your voice locally…", language);
}

// This setter and the two below emit before they store, so a directly connected slot should use
// the signal's argument; the field still holds the old value.
void LocalVoiceEarEngine::setIsListening(bool value) {
    emit isListeningChanged(value);
    m_isListening = value;
}
void LocalVoiceEarEngine::setLiveTranscript(std::string value) {
    emit liveTranscriptChanged(value);
    m_liveTranscript = std::move(value);
}
void LocalVoiceEarEngine::setStatusNote(std::string value) {
    emit statusNoteChanged(value);
    m_statusNote = std::move(value);
}

// With access granted, capture starts inside this call. An undecided permission returns at once
// and the start waits for the answer, in the language asked for here. Denied and restricted access
// only set a note.
void LocalVoiceEarEngine::requestMicrophoneAndStart(AppLanguage language,
                                                    Completion /*onCompleted*/) {
    switch (m_authoriser->status()) {
        case MicrophonePermissionStatus::authorized:
            startCapture(language);
            return;
        case MicrophonePermissionStatus::notDetermined: {
            // The answer may come on any thread and after the engine is gone: it only queues a
            // task, through the hop, which holds the engine weakly.
            std::weak_ptr<MainThreadHop> weakHop = m_hop;
            m_authoriser->requestAccess([weakHop, language](bool granted) {
                if (auto hop = weakHop.lock()) {
                    hop->post([granted, language](LocalVoiceEarEngine& engine) {
                        if (granted) {
                            engine.startCapture(language);
                        } else {
                            engine.setStatusNote(permissionRefusedNote(language));
                        }
                    });
                }
            });
            return;
        }
        case MicrophonePermissionStatus::denied:
        case MicrophonePermissionStatus::restricted:
            setStatusNote(microphoneDeniedNote(language));
            return;
    }
}

void LocalVoiceEarEngine::startCapture(AppLanguage language) {
    // Ends an earlier capture first; with its tap removed, no old block can land in the store
    // after it is cleared.
    stopCapture();
    setLiveTranscript("");
    m_capturedSamples.clear();

    const AudioInputFormat format = m_audioInput ? m_audioInput->inputFormat() : AudioInputFormat{};
    // A null input yields the default rate of 0 and stops here too, so `m_audioInput` can be used
    // below without a check.
    if (!(format.sampleRate > 0.0)) {
        setStatusNote(noInputNote(language));
        return;
    }

    if (m_recognizer && m_recognizer->isAuthorized()) {
        std::weak_ptr<MainThreadHop> weakHop = m_hop;
        std::shared_ptr<ISpeechRecognitionSession> session =
            m_recognizer->startSession(speechLocaleIdentifier(language), format.sampleRate,
                                       [weakHop](const std::string& text) {
                                           if (auto hop = weakHop.lock()) {
                                               hop->post([text](LocalVoiceEarEngine& engine) {
                                                   engine.publishLiveTranscript(text);
                                               });
                                           }
                                       });
        if (session) {
            // Two references to one session: the input thread reads the store's copy, while
            // `m_speechTask` stays on the main thread for cancelling. Both are set before the tap
            // exists, so the first block already reaches the recogniser.
            m_capturedSamples.setRequest(session);
            m_speechTask = std::move(session);
        }
    }

    // At 48,000 Hz the stride is 3, which stores 16,000 samples a second, so the cap of 400,000 is
    // reached after about 25 seconds.
    const std::size_t stride = captureStride(format.sampleRate);
    // The input guarantees no call after removeTap(), so the handler may use `this`.
    m_audioInput->installTap(kTapBufferFrames, [this, stride](const AudioInputBuffer& buffer) {
        appendCapturedBuffer(buffer, stride);
    });
    if (!m_audioInput->start()) {
        stopCapture();
        setStatusNote(captureFailedNote(language));
        return;
    }
    setIsListening(true);
    setStatusNote(listeningNote(language));
}

// Runs on the input thread. The session gets the block at full rate, and the shared pointer keeps
// it alive if the main thread takes it away meanwhile. Thinning is done before append() locks the
// store, so the lock covers just the copy.
void LocalVoiceEarEngine::appendCapturedBuffer(const AudioInputBuffer& buffer, std::size_t stride) {
    // The recogniser is fed outside the lock: it copies and returns.
    if (auto request = m_capturedSamples.request()) request->appendAudio(buffer);
    if (!buffer.channels) return;
    std::vector<float> chunk = decimateChannelZero(buffer, stride);
    m_capturedSamples.append(chunk);
}

void LocalVoiceEarEngine::publishLiveTranscript(const std::string& text) {
    setLiveTranscript(text);
}

// Works in any state, since each step checks what exists. Samples and transcript are kept for
// stopAndTranscribe() to collect.
void LocalVoiceEarEngine::stopCapture() {
    setIsListening(false);
    if (m_audioInput) {
        // Removed before the request is taken, so no block can follow endAudio().
        m_audioInput->removeTap();
        if (m_audioInput->isRunning()) m_audioInput->stop();
    }
    if (auto request = m_capturedSamples.takeRequest()) request->endAudio();
    if (m_speechTask) {
        m_speechTask->cancel();
        m_speechTask.reset();
    }
}

void LocalVoiceEarEngine::stopAndTranscribe(AppLanguage language, Completion onCompleted) {
    if (!m_isListening) return;
    stopCapture();
    std::vector<float> samples = m_capturedSamples.takeAll();
    std::string fallback = text::trimWhitespaceAndNewlines(m_liveTranscript);

    if (!transcription_model_files::arePresent(m_modelFolder) ||
        samples.size() < kMinimumTranscriptionSamples) {
        // Without the model, or with too short a recording, the live text is the answer and
        // `onCompleted` runs within this call.
        fallBack(fallback, onCompleted);
        return;
    }
    setStatusNote(transcribingNote(language));
    // The task body runs later on the main thread, as its own step.
    m_hop->post([samples = std::move(samples), fallback = std::move(fallback),
                 onCompleted = std::move(onCompleted)](LocalVoiceEarEngine& engine) mutable {
        engine.transcribeCapturedSamples(std::move(samples), std::move(fallback),
                                         std::move(onCompleted));
    });
}

void LocalVoiceEarEngine::transcribeCapturedSamples(std::vector<float> samples,
                                                    std::string fallback, Completion onCompleted) {
    // The pipeline's callback holds the hop weakly too: if the engine is gone by then, the outcome
    // is dropped and `onCompleted` is not called.
    std::weak_ptr<MainThreadHop> weakHop = m_hop;
    m_coherePipeline.submit(
        std::move(samples), TranscriptionOptions{},
        [weakHop, fallback = std::move(fallback),
         onCompleted = std::move(onCompleted)](TranscriptionPipeline::Outcome outcome) mutable {
            auto hop = weakHop.lock();
            if (!hop) return;
            hop->post([outcome = std::move(outcome), fallback = std::move(fallback),
                       onCompleted = std::move(onCompleted)](LocalVoiceEarEngine& engine) {
                engine.finishTranscription(outcome, fallback, onCompleted);
            });
        });
}

void LocalVoiceEarEngine::finishTranscription(TranscriptionPipeline::Outcome outcome,
                                              const std::string& fallback,
                                              const Completion& onCompleted) {
    if (outcome.kind != TranscriptionPipeline::Outcome::Kind::transcribed) {
        fallBack(fallback, onCompleted);
        return;
    }
    std::string text = text::trimWhitespaceAndNewlines(outcome.text);
    // A result of only blanks counts as none: a lone space and newline trim to empty, and the live
    // text takes their place.
    if (text.empty()) text = fallback;
    setLiveTranscript(text);
    setStatusNote("");
    // With no text from either source `onCompleted` is not called, here or in fallBack(), so
    // callers cannot rely on it to learn that the work ended.
    if (!text.empty() && onCompleted) onCompleted(text);
}

void LocalVoiceEarEngine::fallBack(const std::string& fallback, const Completion& onCompleted) {
    setStatusNote("");
    if (!fallback.empty() && onCompleted) onCompleted(fallback);
}

}  // namespace zorv::audio
