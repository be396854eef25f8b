// One coalesced, posted refresh per region, and the shared pending count.
#include "refresh_scheduler.h"

#include <gtest/gtest.h>

#include "widget_test_support.h"

namespace zorv::widgets {
namespace {

// Follows a scheduler from its mark to its posted callback: marks made before the event queue runs
// collapse into one run, and the shared pending count rises once and falls when the callback has
// run or the scheduler is destroyed. Nothing runs until `sendPostedEvents` drains the queue, so
// each test does that by hand. The count is shared between schedulers, so the tests compare it
// with a value taken beforehand and not with zero.
TEST(RefreshScheduler, ManyMarksGiveOnePostedRefresh) {
    widgettest::application();
    int runs = 0;
    RefreshScheduler scheduler([&] { ++runs; });
    const int before = RefreshScheduler::pendingCount();
    scheduler.markDirty();
    scheduler.markDirty();
    EXPECT_EQ(runs, 0) << "nothing runs inside the announcing call";
    EXPECT_TRUE(scheduler.isPending());
    EXPECT_EQ(RefreshScheduler::pendingCount(), before + 1);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(RefreshScheduler::pendingCount(), before);
    // A scheduler that has run accepts a new mark; without that, a region would refresh once and
    // then stay stale.
    scheduler.markDirty();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(runs, 2);
}

TEST(RefreshScheduler, RefreshReadsTheStoredValueOfAWatchedViewModel) {
    studiotest::Studio studio(studiotest::threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    double seen = 0;
    RefreshScheduler scheduler([&] { seen = vm.uiScale(); });
    // One watch call ties several signals to the same scheduler, so the zoom and the language
    // change below share its refresh.
    scheduler.watch(&vm, &ZorvaneViewModel::uiScaleWillChange,
                    &ZorvaneViewModel::languageWillChange);
    vm.zoomIn();
    vm.toggleLanguage();
    QCoreApplication::sendPostedEvents();
    // The callback sees the zoomed value although the signal was sent for a change still to come,
    // because it runs from the queue after `zoomIn` has returned.
    EXPECT_DOUBLE_EQ(seen, 1.15);
}

TEST(RefreshScheduler, DestroyingAPendingSchedulerReleasesTheCount) {
    widgettest::application();
    const int before = RefreshScheduler::pendingCount();
    {
        RefreshScheduler scheduler([] {});
        scheduler.markDirty();
        EXPECT_EQ(RefreshScheduler::pendingCount(), before + 1);
    }
    EXPECT_EQ(RefreshScheduler::pendingCount(), before);
    // Drains the queue once the scheduler is gone, so a refresh still posted to it would show up
    // here.
    QCoreApplication::sendPostedEvents();
}

}  // namespace
}  // namespace zorv::widgets
