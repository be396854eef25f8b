/*
 * Holds the content of the clips as data: setup steps, three keyframed clips and one live clip,
 * plus the formula that animates the live one. The tables are function-local statics, built on
 * first use and then returned by reference. Steps store text as views, which stay valid because
 * they point at constants that last as long as the program.
 */
#include "veyra_clip_scripts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "library/bundled_classics_catalog.h"

namespace zorv::batch {
namespace {

using namespace step;
namespace classics = BundledClassicsCatalog;

constexpr const char* kMultiVoiceFile = "01-sherlock-multivoz.mp4";
constexpr const char* kComicStripFile = "02-tira-vinetas-foley.mp4";
constexpr const char* kProtagonistLockFile = "03-candado-protagonista.mp4";
constexpr const char* kRelativityFile = "04-relatividad-autor.mp4";

constexpr const char* kTrainFeedback = "Tren · 0.1 ms";
constexpr const char* kStepsFeedback = "Pasos · 0.1 ms";
constexpr const char* kThunderFeedback = "Trueno · 0.2 ms";
constexpr const char* kClockFeedback = "Reloj · 0.1 ms";
constexpr const char* kPageFeedback = "Página · 0.1 ms";
constexpr const char* kPulseFeedback = "Pulso · 0.1 ms";
constexpr const char* kCulpritQuestion = "¿Quién fue el culpable al final?";
constexpr const char* kMudQuestion = "¿Por qué importaba el barro en las botas?";
constexpr const char* kRelativityQuestion =
    "Conecta Relatividad Especial, General y el eclipse de 1919";

constexpr int kLiveFrames = 156;
// 156 frames have 155 gaps between them, so dividing by 155 puts the last frame exactly at the end
// of the period.
constexpr double kLivePeriodFrames = 155.0;

}  // namespace

const std::vector<ScriptStep>& clipJobSetup() {
    static const std::vector<ScriptStep> steps{Language{AppLanguage::spanish}, UiScale{1.0},
                                               AmbientEnabled{true}, AutoFoleyEnabled{true}};
    return steps;
}

// The two numbers after each file name are the clip's frame count and fade. The first keyframe
// sets the whole scene, with book and bookmark ahead of the direct writes; the later ones list
// only what changes. ReadBeats has to come before the first ActiveBeat, or the number would count
// in an older list. In the third clip the question first stands in the input field and is asked
// only in the next keyframe.
const std::vector<KeyframeClip>& keyframeClips() {
    static const std::vector<KeyframeClip> clips{
        {kMultiVoiceFile,
         144,
         10,
         {
             {SelectBook{classics::sherlockBookId}, Bookmark{2},
              Stage{StageDisplayMode::comicStrip}, Dialogue{DialogueMode::protagonistSpoilerSafe},
              ClearHistory{}, TheaterPlaying{true}, Ambient{AmbientSoundscape::steamPlatform},
              Panel{1}, ClearCastFilter{}, ReadBeats{}, ActiveBeat{1},
              FoleyFeedback{kTrainFeedback}},
             {ActiveBeat{2}, FoleyFeedback{kStepsFeedback}},
             {ActiveBeat{3}, Ambient{AmbientSoundscape::nightRain},
              FoleyFeedback{kThunderFeedback}},
         }},
        {kComicStripFile,
         156,
         12,
         {
             {SelectBook{classics::sherlockBookId}, Bookmark{4}, TheaterPlaying{true},
              Dialogue{DialogueMode::protagonistSpoilerSafe}, ClearHistory{}, ClearCastFilter{},
              ReadBeats{}, Stage{StageDisplayMode::comicStrip}, Panel{1},
              Ambient{AmbientSoundscape::steamPlatform}, ActiveBeat{1},
              FoleyFeedback{kTrainFeedback}},
             {Stage{StageDisplayMode::videoLoop}, Panel{2}, Ambient{AmbientSoundscape::nightRain},
              ActiveBeat{4}, FoleyFeedback{kClockFeedback}},
             {Stage{StageDisplayMode::comicStrip}, Panel{3},
              Ambient{AmbientSoundscape::studyFireplace}, ActiveBeat{6},
              FoleyFeedback{kPageFeedback}},
         }},
        {kProtagonistLockFile,
         144,
         10,
         {
             {SelectBook{classics::sherlockBookId}, Bookmark{2}, TheaterPlaying{false},
              Stage{StageDisplayMode::comicStrip}, Panel{1}, Ambient{AmbientSoundscape::nightRain},
              Dialogue{DialogueMode::protagonistSpoilerSafe}, ClearHistory{}, FoleyFeedback{""},
              QuestionInput{kCulpritQuestion}},
             {Ask{kCulpritQuestion}},
             {Ask{kMudQuestion}},
         }},
    };
    return clips;
}

const LiveClip& relativityClip() {
    // Ask comes last, so the question is submitted with the book, stage and dialogue mode already
    // set and the history cleared.
    static const LiveClip clip{
        kRelativityFile,
        kLiveFrames,
        {SelectBook{classics::relativityBookId}, Bookmark{4}, TheaterPlaying{false},
         Stage{StageDisplayMode::interactiveCanvas}, Ambient{AmbientSoundscape::cosmicObservatory},
         Dialogue{DialogueMode::deepAuthorCollection}, ClearHistory{},
         FoleyFeedback{kPulseFeedback}, Ask{kRelativityQuestion}}};
    return clip;
}

Clip4Params clip4Params(int frame) {
    // double(frame): an integer quotient would pin every frame but the last at a = 0.
    const double a = static_cast<double>(frame) / kLivePeriodFrames * 2.0 * std::numbers::pi;
    // The mass swings around 1.65 by 1.4, from 0.25 to 3.05, so only the lower limit acts: near
    // frame 116 the sine is about -1 and 0.25 is raised to 0.35. The velocity runs from 0.24 to
    // 0.88, inside its limits, and the 0.75 offset makes it peak earlier than the mass. Frame 0
    // gives 1.65 and about 0.78, as does frame 155.
    return {std::clamp(std::sin(a) * 1.4 + 1.65, 0.35, 3.4),
            std::clamp(std::sin(a + 0.75) * 0.32 + 0.56, 0.1, 0.9)};
}

}  // namespace zorv::batch
