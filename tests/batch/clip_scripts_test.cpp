/*
 * Checks the parameter curve of the live clip, the table of clip names and lengths, and what the
 * keyframe scripts do to a view model. The script tests run keyframes in order through one
 * StudioScript and one view model, so each step starts from the state the previous one left.
 * ClipStudio supplies a view model on which the job's setup has already run; the last test builds
 * its own, to control exactly how many beats the book has.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "batch_test_support.h"
#include "library/bundled_classics_catalog.h"
#include "studio_script.h"
#include "veyra_clip_scripts.h"

namespace zorv::batch {
namespace {

using batchtest::application;
using batchtest::batchServices;
using batchtest::TempDir;

TEST(Clip4Params, FollowsOneFullPeriod) {
    struct Case {
        int frame;
        double mass;
        double velocity;
    };
    // One period is 155 steps, so frames 0 and 155 agree and the clip's 156 frames show both ends.
    // Frames 106 and 107 straddle the point where the mass reaches its floor of 0.35, 125 is the
    // last frame on that floor, and 39 lies at the peak.
    const Case cases[] = {
        {0, 1.65, 0.778124},   {155, 1.65, 0.778124}, {106, 0.369120, 0.257736},
        {107, 0.35, 0.262242}, {125, 0.35, 0.416190}, {39, 3.049928, 0.791918},
    };
    for (const Case& c : cases) {
        const Clip4Params p = clip4Params(c.frame);
        EXPECT_NEAR(p.solarMass, c.mass, 1e-5) << c.frame;
        EXPECT_NEAR(p.trainVelocity, c.velocity, 1e-5) << c.frame;
    }
    // Integer division would hold a = 0 on every frame but the last.
    EXPECT_GT(clip4Params(1).solarMass, 1.65 + 0.05);

    double peak = 0, lowVelocity = 1, highVelocity = 0;
    for (int i = 0; i < relativityClip().frames; ++i) {
        const Clip4Params p = clip4Params(i);
        // Exact equality fits only a value held at the floor itself; frame 106, at 0.369120, is
        // close to it but must not match.
        EXPECT_EQ(p.solarMass == 0.35, i >= 107 && i <= 125) << i;
        peak = std::max(peak, p.solarMass);
        lowVelocity = std::min(lowVelocity, p.trainVelocity);
        highVelocity = std::max(highVelocity, p.trainVelocity);
    }
    EXPECT_NEAR(peak, 3.0499, 1e-3);
    EXPECT_NEAR(lowVelocity, 0.2400, 1e-3);
    EXPECT_NEAR(highVelocity, 0.8800, 1e-3);
}

TEST(ClipScripts, HaveTheClipTable) {
    const auto& clips = keyframeClips();
    // Stops here on a wrong count, since the lines below index three entries. The names are C
    // strings, so STREQ compares their text where EQ would compare pointers.
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_STREQ(clips[0].fileName, "01-sherlock-multivoz.mp4");
    EXPECT_STREQ(clips[1].fileName, "02-tira-vinetas-foley.mp4");
    EXPECT_STREQ(clips[2].fileName, "03-candado-protagonista.mp4");
    EXPECT_STREQ(relativityClip().fileName, "04-relatividad-autor.mp4");
    EXPECT_EQ(clips[0].frames, 144);
    EXPECT_EQ(clips[1].frames, 156);
    EXPECT_EQ(clips[2].frames, 144);
    EXPECT_EQ(relativityClip().frames, 156);
    EXPECT_EQ(clips[0].fade, 10);
    EXPECT_EQ(clips[1].fade, 12);
    EXPECT_EQ(clips[2].fade, 10);
    for (const KeyframeClip& clip : clips) EXPECT_EQ(clip.keyframes.size(), 3u);
}

// The job's view model with the real theater engine, on the seeded classics.
struct ClipStudio {
    ClipStudio() {
        application();
        vm = std::make_unique<ZorvaneViewModel>(std::make_unique<ZorvaneIndex>(std::nullopt), true,
                                                false, batchServices(home.path()));
        StudioScript(*vm).run(clipJobSetup());
    }
    // Declared before the view model, so the folder is created first and destroyed last; the
    // services work on its path.
    TempDir home;
    std::unique_ptr<ZorvaneViewModel> vm;
};

TEST(ClipScripts, TheaterFlagSurvivesTheQueuedStopEcho) {
    ClipStudio studio;
    // Another book first, so selecting the detective really stops a theater.
    studio.vm->selectBook(std::string(BundledClassicsCatalog::relativityBookId));
    StudioScript script(*studio.vm);
    script.run(keyframeClips()[0].keyframes[0]);
    // Runs the event loop and then delivers what is still posted, so a stop notice queued by the
    // book change has arrived before the flag is read.
    batchtest::spinFor(5);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(studio.vm->isTheaterPlaying());
    EXPECT_EQ(studio.vm->lastFoleyFeedback(), "Tren · 0.1 ms");
    ASSERT_GE(studio.vm->currentBeats().size(), 3u);
    EXPECT_EQ(studio.vm->activeBeatId(), studio.vm->currentBeats()[0].id);
    EXPECT_EQ(studio.vm->stageMode(), StageDisplayMode::comicStrip);

    script.run(keyframeClips()[0].keyframes[2]);
    EXPECT_EQ(studio.vm->activeBeatId(), studio.vm->currentBeats()[2].id);
    EXPECT_EQ(studio.vm->selectedAmbient(), AmbientSoundscape::nightRain);
}

TEST(ClipScripts, ProtagonistLockTypesThenAsks) {
    ClipStudio studio;
    StudioScript script(*studio.vm);
    const auto& keys = keyframeClips()[2].keyframes;
    // The first keyframe only fills the input, the second sends it, which clears the input and
    // adds one history entry, and the third adds another. The counts hold only in this order.
    script.run(keys[0]);
    EXPECT_EQ(studio.vm->questionInput(), "¿Quién fue el culpable al final?");
    EXPECT_TRUE(studio.vm->dialogueHistory().empty());
    EXPECT_FALSE(studio.vm->isTheaterPlaying());
    script.run(keys[1]);
    EXPECT_TRUE(studio.vm->questionInput().empty());
    EXPECT_EQ(studio.vm->dialogueHistory().size(), 1u);
    script.run(keys[2]);
    EXPECT_EQ(studio.vm->dialogueHistory().size(), 2u);
}

TEST(ClipScripts, ABeatPastTheListHighlightsNothing) {
    application();
    TempDir home;
    auto index = std::make_unique<ZorvaneIndex>(std::nullopt);
    const std::string id(BundledClassicsCatalog::sherlockBookId);
    // The book carries the catalog's id, which the script selects, but has just three beats. The
    // clip's later keyframes point past them, and the active beat must then become empty rather
    // than stay on the first.
    index->upsert(studiotest::makeBook(id, 5, 1),
                  {studiotest::makeBeat(id, 0, 1), studiotest::makeBeat(id, 1, 2),
                   studiotest::makeBeat(id, 2, 3)});
    ZorvaneViewModel vm(std::move(index), false, false, batchServices(home.path()));
    StudioScript script(vm);
    const auto& keys = keyframeClips()[1].keyframes;
    script.run(keys[0]);
    EXPECT_EQ(vm.activeBeatId(), id + "-b0");
    script.run(keys[1]);
    EXPECT_EQ(vm.activeBeatId(), std::nullopt);
    script.run(keys[2]);
    EXPECT_EQ(vm.activeBeatId(), std::nullopt);
    EXPECT_EQ(vm.selectedAmbient(), AmbientSoundscape::studyFireplace);
}

}  // namespace
}  // namespace zorv::batch
