#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/app_language.h"
#include "model/book_record.h"
#include "model/enums.h"
#include "model/scene_beat.h"
#include "model/shared_beats.h"

namespace zorv {

// The Foley engine as the studio uses it: the ambient bed and one-shot cues.
class IStudioFoley {
public:
    virtual ~IStudioFoley() = default;
    virtual void setAmbientEnabled(bool enabled, AmbientSoundscape soundscape) = 0;
    // Milliseconds the trigger took.
    virtual double triggerFoley(FoleyCue cue) = 0;
};

// The multi-voice theater as the studio uses it. Lives on the main thread; its two
// signals announce each new playing flag and active beat before the engine stores it.
class IStudioTheater : public QObject {
    Q_OBJECT

public:
    using BeatCallback = std::function<void(const SceneBeat&)>;

    using QObject::QObject;
    ~IStudioTheater() override = default;

    // The queue shares the book's list: starting copies no beat.
    virtual void startTheater(const BookRecord& book, BeatQueue beats,
                              const std::optional<std::string>& startingAtBeatId,
                              AppLanguage language, bool ambientEnabled, bool autoFoley,
                              BeatCallback onBeatChanged) = 0;
    virtual void stop() = 0;
    virtual void updateSettings(bool ambientEnabled, AmbientSoundscape ambientSoundscape,
                                bool autoFoley) = 0;
    // Returns at once; the voices are listed off the main thread.
    virtual void preloadVoicesAsync() = 0;
    // The one Foley engine the theater keeps.
    virtual IStudioFoley& foleyEngine() = 0;

signals:
    void isPlayingChanged(bool isPlaying);
    void activeBeatIdChanged(std::optional<std::string> activeBeatId);
};

}  // namespace zorv
