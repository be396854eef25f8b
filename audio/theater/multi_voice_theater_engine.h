#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foley/foley_sound_engine.h"
#include "model/app_language.h"
#include "model/book_record.h"
#include "model/scene_beat.h"
#include "model/shared_beats.h"
#include "speech/iSpeechSynthesizer.h"
#include "speech/voice_casting.h"

namespace zorv::audio {

// Reads a run of scene beats aloud, one utterance per beat in the voice cast for its
// speaker, and drives the ambience and cues of each beat through the Foley engine.
// Lives on the main thread. Each published property announces its new value through its
// signal before the value is stored, once per assignment.
class MultiVoiceTheaterEngine : public QObject {
    Q_OBJECT

public:
    using BeatCallback = std::function<void(const SceneBeat&)>;

    MultiVoiceTheaterEngine(std::shared_ptr<FoleySoundEngine> foleyEngine,
                            std::shared_ptr<const LocalNeuralTTSAdapter> adapter,
                            std::unique_ptr<ISpeechSynthesizer> synthesizer,
                            QObject* parent = nullptr);
    ~MultiVoiceTheaterEngine() override;

    // The queue is kept as it comes: a shared list is read in place, never copied.
    void startTheater(const BookRecord& book, BeatQueue beats,
                      const std::optional<std::string>& startingAtBeatId, AppLanguage language,
                      bool ambientEnabled, bool autoFoley, BeatCallback onBeatChanged);
    void stop();
    void updateSettings(bool ambientEnabled, AmbientSoundscape ambientSoundscape, bool autoFoley);

    // Lists the installed voices off the main thread and publishes them on it.
    void preloadVoicesAsync();
    std::map<std::string, CastVoiceAssignment> assignVoices(const BookRecord& book,
                                                            AppLanguage language);

    bool isPlaying() const { return m_isPlaying; }
    const std::optional<std::string>& activeBeatId() const { return m_activeBeatId; }
    const std::optional<std::string>& activeSpeakerName() const { return m_activeSpeakerName; }
    std::int64_t availableLocalVoiceCount() const { return m_availableLocalVoiceCount; }
    const std::string& neuralVoiceSummary() const { return m_neuralVoiceSummary; }
    const std::shared_ptr<FoleySoundEngine>& foleyEngine() const { return m_foleyEngine; }
    const std::shared_ptr<const LocalNeuralTTSAdapter>& activeAdapter() const {
        return m_activeAdapter;
    }
    bool autoFoleyEnabled() const { return m_autoFoleyEnabled; }
    const BeatQueue& queueBeats() const { return m_queueBeats; }
    std::int64_t currentQueueIndex() const { return m_currentQueueIndex; }

    static constexpr double kPostUtteranceDelay = 0.25;
    static constexpr float kFallbackRateFactor = 0.97f;

signals:
    void isPlayingChanged(bool isPlaying);
    void activeBeatIdChanged(std::optional<std::string> activeBeatId);
    void activeSpeakerNameChanged(std::optional<std::string> activeSpeakerName);
    void availableLocalVoiceCountChanged(std::int64_t count);
    void neuralVoiceSummaryChanged(std::string summary);

private:
    void speakNextBeat();
    void utteranceFinished(std::uint64_t utteranceId);
    void publishPreloadedVoices(std::vector<SystemVoice> voices,
                                std::vector<SystemVoice> enhancedOrPremium);
    std::vector<SystemVoice> currentVoiceList();

    void setIsPlaying(bool value);
    void setActiveBeatId(std::optional<std::string> value);
    void setActiveSpeakerName(std::optional<std::string> value);

    bool m_isPlaying = false;
    std::optional<std::string> m_activeBeatId;
    std::optional<std::string> m_activeSpeakerName;
    std::int64_t m_availableLocalVoiceCount = 0;
    std::string m_neuralVoiceSummary;
    std::shared_ptr<FoleySoundEngine> m_foleyEngine;
    std::shared_ptr<const LocalNeuralTTSAdapter> m_activeAdapter;
    std::unique_ptr<ISpeechSynthesizer> m_synthesizer;
    BeatQueue m_queueBeats;
    std::int64_t m_currentQueueIndex = 0;
    std::optional<BookRecord> m_currentBook;
    AppLanguage m_currentLanguage = AppLanguage::spanish;
    bool m_autoFoleyEnabled = true;
    std::vector<SystemVoice> m_cachedVoices;
    BeatCallback m_onBeatChanged;

    // The utterance whose end advances the run; 0 when none is awaited. Finishes of any
    // other utterance (an earlier run, a stopped one) are dropped.
    std::uint64_t m_awaitedUtteranceId = 0;
    std::uint64_t m_lastUtteranceId = 0;
    // Increased by every stop(), so a beat's remaining steps can tell that their run ended.
    std::uint64_t m_runNumber = 0;
    std::thread m_preloadThread;
};

}  // namespace zorv::audio
