#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/app_language.h"
#include "model/enums.h"
#include "stage_display_mode.h"

namespace zorv {
class ZorvaneViewModel;
}

namespace zorv::batch {

// The vocabulary of the scripted studio states. Operations (select, bookmark, ask,
// recap) run the view model's own logic; everything else is a direct property write,
// which starts nothing else.
namespace step {
struct Language {
    AppLanguage value;
};
struct UiScale {
    double value;
};
struct AmbientEnabled {
    bool value;
};
struct AutoFoleyEnabled {
    bool value;
};
struct SelectBook {
    std::string_view id;
};
struct Bookmark {
    int page;
};
struct Stage {
    StageDisplayMode mode;
};
struct Dialogue {
    DialogueMode mode;
};
struct ClearHistory {};
struct Ask {
    std::string_view text;
};
struct Recap {};
struct TheaterPlaying {
    bool value;
};
struct Ambient {
    AmbientSoundscape value;
};
struct Panel {
    int index;
};
struct ClearCastFilter {};
// Reads the current beats once; later ActiveBeat steps count in that list.
struct ReadBeats {};
// The n-th beat read, counted from 1; none beyond the list.
struct ActiveBeat {
    int n;
};
struct FoleyFeedback {
    std::string_view text;
};
struct QuestionInput {
    std::string_view text;
};
}  // namespace step

using ScriptStep =
    std::variant<step::Language, step::UiScale, step::AmbientEnabled, step::AutoFoleyEnabled,
                 step::SelectBook, step::Bookmark, step::Stage, step::Dialogue, step::ClearHistory,
                 step::Ask, step::Recap, step::TheaterPlaying, step::Ambient, step::Panel,
                 step::ClearCastFilter, step::ReadBeats, step::ActiveBeat, step::FoleyFeedback,
                 step::QuestionInput>;

// Applies script steps to one view model, in order.
class StudioScript {
public:
    explicit StudioScript(ZorvaneViewModel& vm) : m_vm(vm) {}

    // After each operation the posted events are delivered before the next step: the
    // theater announces "not playing" through a queued connection when a book is
    // selected, and that stale echo must land before a direct write of the flag, not
    // after it.
    void run(std::span<const ScriptStep> steps);

private:
    void apply(const ScriptStep& s);

    ZorvaneViewModel& m_vm;
    std::vector<std::string> m_beatIds;
};

}  // namespace zorv::batch
