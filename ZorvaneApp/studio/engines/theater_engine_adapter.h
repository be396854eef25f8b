#pragma once

#include <memory>

#include "foley/foley_sound_engine.h"
#include "iStudioTheater.h"
#include "theater/multi_voice_theater_engine.h"

namespace zorv {

// The real theater: a MultiVoiceTheaterEngine with its Foley engine and the system
// voices, behind the studio's interface. The engine itself stays reachable for the
// windows' read-only status (voice count and summary).
class TheaterEngineAdapter final : public IStudioTheater, private IStudioFoley {
public:
    // Builds the Foley engine (which synthesises its buffers here), the voice adapter
    // and the espeak-ng synthesizer on the sound server or a silent clock.
    TheaterEngineAdapter();
    TheaterEngineAdapter(std::shared_ptr<audio::FoleySoundEngine> foley,
                         std::unique_ptr<audio::ISpeechSynthesizer> synthesizer);

    void startTheater(const BookRecord& book, BeatQueue beats,
                      const std::optional<std::string>& startingAtBeatId, AppLanguage language,
                      bool ambientEnabled, bool autoFoley, BeatCallback onBeatChanged) override;
    void stop() override;
    void updateSettings(bool ambientEnabled, AmbientSoundscape ambientSoundscape,
                        bool autoFoley) override;
    void preloadVoicesAsync() override;
    IStudioFoley& foleyEngine() override { return *this; }

    audio::MultiVoiceTheaterEngine& engine() { return *m_engine; }

private:
    void setAmbientEnabled(bool enabled, AmbientSoundscape soundscape) override;
    double triggerFoley(FoleyCue cue) override;

    std::shared_ptr<audio::FoleySoundEngine> m_foley;
    std::unique_ptr<audio::MultiVoiceTheaterEngine> m_engine;
};

}  // namespace zorv
