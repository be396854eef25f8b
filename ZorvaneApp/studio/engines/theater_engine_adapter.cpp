/*
 * Puts one theater engine and one Foley engine behind the studio's two interfaces. Playback calls
 * go to the theater engine, while ambient and cue calls go straight to the Foley engine, which
 * both sides share. The theater engine's signals are passed on as the adapter's own.
 */
#include "engines/theater_engine_adapter.h"

#include "output/pulse_audio_output.h"
#include "speech/espeak_speech_synthesizer.h"
#include "speech/voice_casting.h"

namespace zorv {

TheaterEngineAdapter::TheaterEngineAdapter()
    : TheaterEngineAdapter(std::make_shared<audio::FoleySoundEngine>(),
                           std::make_unique<audio::EspeakSpeechSynthesizer>(
                               std::make_unique<audio::AutoAudioOutput>(44100.0))) {}

TheaterEngineAdapter::TheaterEngineAdapter(std::shared_ptr<audio::FoleySoundEngine> foley,
                                           std::unique_ptr<audio::ISpeechSynthesizer> synthesizer)
    : m_foley(std::move(foley)) {
    // Uses the member, since the parameter `foley` was moved from and is now null. The pointer is
    // copied, not moved, because the adapter still needs it for its own ambient and cue calls.
    m_engine = std::make_unique<audio::MultiVoiceTheaterEngine>(
        m_foley, std::make_shared<const audio::AppleLocalNeuralTTSAdapter>(),
        std::move(synthesizer));
    // The engine announces before it stores; the values travel with the signal.
    connect(m_engine.get(), &audio::MultiVoiceTheaterEngine::isPlayingChanged, this,
            &IStudioTheater::isPlayingChanged);
    // With Qt's default connection type, a signal emitted on this object's thread is passed on
    // before the emit returns, which keeps the announce-then-store order for the studio's
    // listeners.
    connect(m_engine.get(), &audio::MultiVoiceTheaterEngine::activeBeatIdChanged, this,
            &IStudioTheater::activeBeatIdChanged);
}

void TheaterEngineAdapter::startTheater(const BookRecord& book, BeatQueue beats,
                                        const std::optional<std::string>& startingAtBeatId,
                                        AppLanguage language, bool ambientEnabled, bool autoFoley,
                                        BeatCallback onBeatChanged) {
    m_engine->startTheater(book, std::move(beats), startingAtBeatId, language, ambientEnabled,
                           autoFoley, std::move(onBeatChanged));
}

void TheaterEngineAdapter::stop() { m_engine->stop(); }

void TheaterEngineAdapter::updateSettings(bool ambientEnabled, AmbientSoundscape ambientSoundscape,
                                          bool autoFoley) {
    m_engine->updateSettings(ambientEnabled, ambientSoundscape, autoFoley);
}

void TheaterEngineAdapter::preloadVoicesAsync() { m_engine->preloadVoicesAsync(); }

// Callers reach this through foleyEngine(), as the IStudioFoley base is private. It bypasses the
// theater engine, unlike updateSettings.
void TheaterEngineAdapter::setAmbientEnabled(bool enabled, AmbientSoundscape soundscape) {
    m_foley->setAmbientEnabled(enabled, soundscape);
}

double TheaterEngineAdapter::triggerFoley(FoleyCue cue) { return m_foley->triggerFoley(cue); }

}  // namespace zorv
