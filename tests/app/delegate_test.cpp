// The delegate's duties and the application value: shutdown on quit through a
// guarded pointer, the window's first size, the view model handed on at show.
#include <gtest/gtest.h>

#include "app_delegate.h"
#include "main_studio_window.h"
#include "widget_test_support.h"
#include "zorvane_application.h"

namespace zorv::app {
namespace {

using studiotest::Studio;

TEST(AppDelegate, QuitStopsTheTheaterAndTheRoomOfTheLiveViewModel) {
    Studio studio(studiotest::threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    vm.toggleSpatialRoomServer();
    // The server has to be running beforehand, or the checks after quitting would pass without
    // anything having been stopped.
    ASSERT_TRUE(vm.spatialServerRunning());
    vm.setIsTheaterPlaying(true);
    ZorvaneAppDelegate delegate;
    delegate.activeViewModel = &vm;
    // Taken just before quitting, so stops made during the set-up do not count as the delegate's
    // own.
    const int theaterStops = studio.theater->stopCount;
    delegate.applicationWillTerminate();
    EXPECT_FALSE(vm.spatialServerRunning());
    EXPECT_FALSE(vm.isTheaterPlaying());
    EXPECT_FALSE(studio.room->running);
    EXPECT_GT(studio.theater->stopCount, theaterStops);
}

TEST(AppDelegate, AfterTheViewModelIsGoneQuitDoesNothing) {
    ZorvaneAppDelegate delegate;
    {
        // The studio, and the view model with it, dies at the end of this block while the delegate
        // lives on. Its guarded pointer must then read as null rather than dangle.
        Studio studio;
        delegate.activeViewModel = studio.vm.get();
    }
    EXPECT_TRUE(delegate.activeViewModel.isNull());
    delegate.applicationWillTerminate();  // no crash, nothing to stop
}

TEST(ZorvaneApplication, WindowFirstShowsAt1400By880AndHandsTheViewModelOn) {
    studiotest::TempHome home;
    StudioServices services;
    // A temporary home and scripted services keep the test away from the user's library and from
    // real devices.
    services.home = home.path();
    services.makeTheater = [] { return std::make_unique<studiotest::ScriptedTheater>(); };
    services.makeVoiceEar = [] { return std::make_unique<studiotest::ScriptedVoiceEar>(); };
    services.makeRoomServer = [](const SpatialSceneSnapshot&) {
        return std::make_unique<studiotest::ScriptedRoom>();
    };
    services.filePicker = std::make_shared<studiotest::ScriptedPicker>();
    // Declared outside the block so that it outlives the application and its pointer can be
    // checked after the view model is gone.
    ZorvaneAppDelegate delegate;
    {
        ZorvaneApplication application(delegate, services);
        // Has to be set before show(), so that the window goes through showing and layout without
        // appearing on a screen.
        application.window().setAttribute(Qt::WA_DontShowOnScreen);
        application.show();
        widgets::flushPendingUpdates(application.window());
        EXPECT_EQ(application.window().size(), QSize(1400, 880));
        EXPECT_EQ(application.window().windowTitle(), QStringLiteral("Zorvane"));
        // The delegate was given no view model by the test, so the pointer must have been set by
        // the application.
        EXPECT_EQ(delegate.activeViewModel.data(), &application.viewModel());
        // The library file under the given home, with the classics seeded.
        EXPECT_EQ(application.viewModel().books().size(), 2u);
        EXPECT_TRUE(std::filesystem::exists(ZorvaneIndex::defaultDatabaseURL(home.path())));
    }
    EXPECT_TRUE(delegate.activeViewModel.isNull());
}

}  // namespace
}  // namespace zorv::app
