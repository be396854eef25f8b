/*
 * Plays a list of typed steps against the view model. run() takes them in order, apply() turns
 * each into one call through std::visit, and steps that trigger the view model's own logic are
 * followed by a flush of posted events. The beat ids read by one step are kept in the script
 * object, so later runs can still refer to them.
 */
#include "studio_script.h"

#include <QCoreApplication>

#include "zorvane_view_model.h"

namespace zorv::batch {
namespace {

// Merges the lambdas into one callable with an overload per step type. A step type without a
// matching lambda fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// A new step that runs view model logic must be added here, or its queued events could arrive
// after later direct writes.
bool isOperation(const ScriptStep& s) {
    return std::holds_alternative<step::SelectBook>(s) ||
           std::holds_alternative<step::Bookmark>(s) || std::holds_alternative<step::Ask>(s) ||
           std::holds_alternative<step::Recap>(s);
}

}  // namespace

void StudioScript::run(std::span<const ScriptStep> steps) {
    for (const ScriptStep& s : steps) {
        apply(s);
        if (isOperation(s)) QCoreApplication::sendPostedEvents();
    }
}

void StudioScript::apply(const ScriptStep& s) {
    ZorvaneViewModel& vm = m_vm;
    std::visit(
        Overloaded{
            [&](const step::Language& x) { vm.setLanguage(x.value); },
            [&](const step::UiScale& x) { vm.setUiScale(x.value); },
            [&](const step::AmbientEnabled& x) { vm.setIsAmbientEnabled(x.value); },
            [&](const step::AutoFoleyEnabled& x) { vm.setIsAutoFoleyEnabled(x.value); },
            [&](const step::SelectBook& x) { vm.selectBook(std::string(x.id)); },
            [&](const step::Bookmark& x) { vm.setBookmarkPage(x.page); },
            [&](const step::Stage& x) { vm.setStageMode(x.mode); },
            [&](const step::Dialogue& x) { vm.setDialogueMode(x.mode); },
            [&](const step::ClearHistory&) { vm.setDialogueHistory({}); },
            [&](const step::Ask& x) { vm.submitQuestion(std::string(x.text)); },
            [&](const step::Recap&) { vm.triggerTenSecondRecap(); },
            [&](const step::TheaterPlaying& x) { vm.setIsTheaterPlaying(x.value); },
            [&](const step::Ambient& x) { vm.setSelectedAmbient(x.value); },
            [&](const step::Panel& x) { vm.setSelectedPanelIndex(x.index); },
            [&](const step::ClearCastFilter&) { vm.setSelectedCastFilter(std::nullopt); },
            [&](const step::ReadBeats&) {
                m_beatIds.clear();
                for (const SceneBeat& beat : vm.currentBeats()) m_beatIds.push_back(beat.id);
            },
            [&](const step::ActiveBeat& x) {
                // n = 1 picks index 0; with six beats read, n = 7 or n = 0 clears the active beat.
                // Testing n >= 1 first keeps a negative number from turning into a huge unsigned
                // one.
                const bool listed = x.n >= 1 && static_cast<std::size_t>(x.n) <= m_beatIds.size();
                vm.setActiveBeatId(listed ? std::optional(m_beatIds[x.n - 1]) : std::nullopt);
            },
            [&](const step::FoleyFeedback& x) { vm.setLastFoleyFeedback(std::string(x.text)); },
            [&](const step::QuestionInput& x) { vm.setQuestionInput(std::string(x.text)); },
        },
        s);
}

}  // namespace zorv::batch
