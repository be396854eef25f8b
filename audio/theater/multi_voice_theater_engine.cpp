/*
 * Speaks a book's beats one after another on the thread this object lives on. startTheater() picks
 * the first beat and speakNextBeat() announces it, sets its sounds and hands one utterance to the
 * synthesizer. The finished report comes back through the Qt event loop to utteranceFinished(),
 * which moves the index on and calls speakNextBeat() again until the queue ends. stop() breaks
 * this loop by raising the run number and clearing the awaited utterance id. Voices may be listed
 * beforehand on a second thread, whose result is posted back the same way.
 */
#include "theater/multi_voice_theater_engine.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>

namespace zorv::audio {

namespace {
// The cast member whose voice stands in for a speaker without an assignment.
const std::string kNarratorName = "Narrador";
}

MultiVoiceTheaterEngine::MultiVoiceTheaterEngine(
    std::shared_ptr<FoleySoundEngine> foleyEngine,
    std::shared_ptr<const LocalNeuralTTSAdapter> adapter,
    std::unique_ptr<ISpeechSynthesizer> synthesizer, QObject* parent)
    : QObject(parent),
      m_foleyEngine(std::move(foleyEngine)),
      m_activeAdapter(std::move(adapter)),
      m_synthesizer(std::move(synthesizer)) {
    // Lets these signal argument types travel through queued connections.
    qRegisterMetaType<std::optional<std::string>>();
    qRegisterMetaType<std::string>();
    qRegisterMetaType<std::int64_t>();
    // The synthesizer reports on a thread of its own; the run advances on ours, after the
    // report has returned.
    m_synthesizer->setFinishedHandler([this](std::uint64_t utteranceId) {
        QMetaObject::invokeMethod(
            this, [this, utteranceId] { utteranceFinished(utteranceId); }, Qt::QueuedConnection);
    });
}

MultiVoiceTheaterEngine::~MultiVoiceTheaterEngine() {
    // Once the handler is cleared no report can be posted; posted ones die with QObject.
    m_synthesizer->setFinishedHandler({});
    m_synthesizer->stopSpeakingImmediately();
    // The listing thread uses this object and its synthesizer, so it must end before the members
    // are destroyed.
    if (m_preloadThread.joinable()) m_preloadThread.join();
}

void MultiVoiceTheaterEngine::setIsPlaying(bool value) {
    // The signal goes out before the member changes, here and in the setters below: a directly
    // connected slot must use the argument, since the engine still holds the old value. It is sent
    // even when the value stays the same.
    emit isPlayingChanged(value);
    m_isPlaying = value;
}

void MultiVoiceTheaterEngine::setActiveBeatId(std::optional<std::string> value) {
    emit activeBeatIdChanged(value);
    m_activeBeatId = std::move(value);
}

void MultiVoiceTheaterEngine::setActiveSpeakerName(std::optional<std::string> value) {
    emit activeSpeakerNameChanged(value);
    m_activeSpeakerName = std::move(value);
}

void MultiVoiceTheaterEngine::startTheater(const BookRecord& book, BeatQueue beats,
                                           const std::optional<std::string>& startingAtBeatId,
                                           AppLanguage language, bool ambientEnabled,
                                           bool autoFoley, BeatCallback onBeatChanged) {
    // Comes before the empty check, so starting with no beats still ends the previous run.
    stop();
    if (beats.empty()) return;
    m_currentBook = book;
    m_queueBeats = std::move(beats);
    m_currentLanguage = language;
    m_autoFoleyEnabled = autoFoley;
    m_onBeatChanged = std::move(onBeatChanged);
    m_currentQueueIndex = 0;
    // An unknown id starts at the first beat: with beats a, b, c, "b" gives index 1 and "x" leaves
    // 0.
    if (startingAtBeatId) {
        if (const std::optional<std::size_t> found = m_queueBeats.find(*startingAtBeatId))
            m_currentQueueIndex = static_cast<std::int64_t>(*found);
    }
    if (ambientEnabled) {
        m_foleyEngine->setAmbientEnabled(
            true, m_queueBeats[static_cast<std::size_t>(m_currentQueueIndex)].ambientScene);
    }
    // Must precede speakNextBeat(), which gives up unless the engine is playing.
    setIsPlaying(true);
    speakNextBeat();
}

std::vector<SystemVoice> MultiVoiceTheaterEngine::currentVoiceList() {
    // Until a preload has delivered voices, each call lists them on the calling thread, which may
    // take a while. An empty preload counts as none.
    if (!m_cachedVoices.empty()) return m_cachedVoices;
    return m_synthesizer->installedVoices();
}

std::map<std::string, CastVoiceAssignment> MultiVoiceTheaterEngine::assignVoices(
    const BookRecord& book, AppLanguage language) {
    return castVoices(book, language, currentVoiceList(), m_synthesizer->defaultSpeechRate());
}

void MultiVoiceTheaterEngine::speakNextBeat() {
    if (!m_isPlaying || m_currentQueueIndex >= static_cast<std::int64_t>(m_queueBeats.size()) ||
        !m_currentBook) {
        setIsPlaying(false);
        return;
    }
    // The queue held here: the callback may start another run, which replaces the
    // engine's, while this beat, read in place, must live on to the end of its steps.
    const BeatQueue queue = m_queueBeats;
    const SceneBeat& beat = queue[static_cast<std::size_t>(m_currentQueueIndex)];
    // Taken before the signals and the callback below, since any of them may call stop(), which
    // raises the number.
    const std::uint64_t run = m_runNumber;
    setActiveBeatId(beat.id);
    setActiveSpeakerName(beat.speakerName);
    if (m_onBeatChanged) m_onBeatChanged(beat);
    // The callback may have stopped this run (or started another): then nothing of this
    // beat may follow, or its speech would outlive the stop.
    if (run != m_runNumber) return;
    m_foleyEngine->switchAmbient(beat.ambientScene);
    if (m_autoFoleyEnabled && beat.foleyCue) m_foleyEngine->triggerFoley(*beat.foleyCue);

    // Listed and cast anew for each beat, so a preload that ends during one beat takes effect with
    // the next.
    const std::vector<SystemVoice> voices = currentVoiceList();
    const auto assignments =
        castVoices(*m_currentBook, m_currentLanguage, voices, m_synthesizer->defaultSpeechRate());
    const CastVoiceAssignment* assignment = nullptr;
    if (auto found = assignments.find(beat.speakerName); found != assignments.end()) {
        assignment = &found->second;
    } else if (auto narrator = assignments.find(kNarratorName); narrator != assignments.end()) {
        assignment = &narrator->second;
    }

    SpeechUtterance utterance;
    utterance.id = ++m_lastUtteranceId;
    utterance.text = m_currentLanguage == AppLanguage::english ? beat.textEN : beat.textES;
    // An assigned voice is used only if its identifier is in the current list; otherwise pitch and
    // rate fall back together with the voice.
    const bool installed =
        assignment && std::any_of(voices.begin(), voices.end(), [&](const SystemVoice& voice) {
            return voice.identifier == assignment->voiceIdentifier;
        });
    if (installed) {
        utterance.voiceIdentifier = assignment->voiceIdentifier;
        utterance.pitchMultiplier = assignment->pitchMultiplier;
        utterance.rate = assignment->rate;
    } else {
        const std::string code = m_currentLanguage == AppLanguage::english ? "en-US" : "es-ES";
        // Without a match the identifier stays unset, which means the synthesizer's default voice.
        if (auto voice = pickVoiceForLanguage(voices, code))
            utterance.voiceIdentifier = voice->identifier;
        utterance.pitchMultiplier = 1.0f;
        utterance.rate = m_synthesizer->defaultSpeechRate() * kFallbackRateFactor;
    }
    utterance.postUtteranceDelay = kPostUtteranceDelay;
    m_awaitedUtteranceId = utterance.id;
    m_synthesizer->speak(utterance);
}

void MultiVoiceTheaterEngine::utteranceFinished(std::uint64_t utteranceId) {
    // A report may already be queued when its run is stopped. If utterance 7 ended just before a
    // restart that awaits 8, the late 7 is dropped here instead of skipping a beat.
    if (!m_isPlaying || utteranceId != m_awaitedUtteranceId) return;
    m_awaitedUtteranceId = 0;
    // After the last of three beats the index goes from 2 to 3 and playing ends. The active beat,
    // speaker and ambient sound stay as they are until stop().
    ++m_currentQueueIndex;
    if (m_currentQueueIndex < static_cast<std::int64_t>(m_queueBeats.size())) {
        speakNextBeat();
    } else {
        setIsPlaying(false);
    }
}

void MultiVoiceTheaterEngine::stop() {
    // Raised before any signal is sent, so a speakNextBeat() still inside its callback finds its
    // run over.
    ++m_runNumber;
    setIsPlaying(false);
    m_awaitedUtteranceId = 0;
    if (m_synthesizer->isSpeaking()) m_synthesizer->stopSpeakingImmediately();
    setActiveBeatId(std::nullopt);
    setActiveSpeakerName(std::nullopt);
    // The soundscape is not used when switching off.
    m_foleyEngine->setAmbientEnabled(false, AmbientSoundscape::nightRain);
}

void MultiVoiceTheaterEngine::updateSettings(bool ambientEnabled,
                                             AmbientSoundscape ambientSoundscape, bool autoFoley) {
    // Read at the start of each beat, so it applies from the next one, while the ambient change
    // below is passed on at once.
    m_autoFoleyEnabled = autoFoley;
    m_foleyEngine->setAmbientEnabled(ambientEnabled, ambientSoundscape);
}

void MultiVoiceTheaterEngine::preloadVoicesAsync() {
    // One listing at a time; the destructor waits for the last one.
    if (m_preloadThread.joinable()) m_preloadThread.join();
    // Touches no voice fields itself: the lists are moved into a queued call, so the cache is
    // written only on the object's thread and needs no lock.
    m_preloadThread = std::thread([this] {
        std::vector<SystemVoice> voices = m_synthesizer->installedVoices();
        std::vector<SystemVoice> better;
        std::copy_if(voices.begin(), voices.end(), std::back_inserter(better),
                     [](const SystemVoice& voice) {
                         return voice.quality == VoiceQuality::enhanced ||
                                voice.quality == VoiceQuality::premium;
                     });
        QMetaObject::invokeMethod(
            this,
            [this, voices = std::move(voices), better = std::move(better)]() mutable {
                publishPreloadedVoices(std::move(voices), std::move(better));
            },
            Qt::QueuedConnection);
    });
}

void MultiVoiceTheaterEngine::publishPreloadedVoices(std::vector<SystemVoice> voices,
                                                     std::vector<SystemVoice> enhancedOrPremium) {
    // Count and summary are taken before the move below empties the list.
    const auto count = static_cast<std::int64_t>(voices.size());
    const std::string summary = neuralVoiceSummaryFor(voices, enhancedOrPremium);
    // Stored before the signals, so a slot that calls assignVoices() already casts from the new
    // list.
    m_cachedVoices = std::move(voices);
    emit availableLocalVoiceCountChanged(count);
    m_availableLocalVoiceCount = count;
    emit neuralVoiceSummaryChanged(summary);
    m_neuralVoiceSummary = summary;
}

}  // namespace zorv::audio
