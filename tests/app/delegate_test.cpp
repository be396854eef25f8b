// The delegate's duties and the application value: shutdown on quit through a
// guarded pointer, the window's first size, the view model handed on at show.
#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>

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

// The application's services over `home`, with scripted engines and picker.
StudioServices scriptedServices(const std::filesystem::path& home) {
    StudioServices services;
    services.home = home;
    services.makeTheater = [] { return std::make_unique<studiotest::ScriptedTheater>(); };
    services.makeVoiceEar = [] { return std::make_unique<studiotest::ScriptedVoiceEar>(); };
    services.makeRoomServer = [](const SpatialSceneSnapshot&) {
        return std::make_unique<studiotest::ScriptedRoom>();
    };
    services.filePicker = std::make_shared<studiotest::ScriptedPicker>();
    return services;
}

TEST(ZorvaneApplication, WindowFirstShowsAt1400By880AndHandsTheViewModelOn) {
    studiotest::TempHome home;
    ZorvaneAppDelegate delegate;
    {
        ZorvaneApplication application(delegate, scriptedServices(home.path()));
        application.window().setAttribute(Qt::WA_DontShowOnScreen);
        application.show();
        widgets::flushPendingUpdates(application.window());
        EXPECT_EQ(application.window().size(), QSize(1400, 880));
        EXPECT_EQ(application.window().windowTitle(), QStringLiteral("Zorvane"));
        EXPECT_EQ(delegate.activeViewModel.data(), &application.viewModel());
        // The library file under the given home, with the classics seeded.
        EXPECT_EQ(application.viewModel().books().size(), 2u);
        EXPECT_TRUE(std::filesystem::exists(ZorvaneIndex::defaultDatabaseURL(home.path())));
    }
    EXPECT_TRUE(delegate.activeViewModel.isNull());
}

// File > Quit closes the window, so the application quits as when its last window
// closes, and the delegate stops the 3D Room of the live view model.
TEST(ZorvaneApplication, QuitEndsTheRunAndStopsTheEngines) {
    studiotest::TempHome home;
    QApplication& qt = widgettest::application();
    ZorvaneAppDelegate delegate;
    delegate.attach(qt);
    ZorvaneApplication application(delegate, scriptedServices(home.path()));
    application.window().setAttribute(Qt::WA_DontShowOnScreen);
    application.show();
    widgets::flushPendingUpdates(application.window());
    ZorvaneViewModel& vm = application.viewModel();
    vm.toggleSpatialRoomServer();
    ASSERT_TRUE(vm.spatialServerRunning());

    QTimer::singleShot(0, &application.window(),
                       [&application] { application.window().quitAction()->trigger(); });
    // Only a guard against a run that would never end.
    bool stillRunning = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&stillRunning] {
        stillRunning = true;
        QCoreApplication::quit();
    });
    guard.start(30000);
    QApplication::exec();
    EXPECT_FALSE(stillRunning);
    EXPECT_FALSE(application.window().isVisible());
    EXPECT_FALSE(vm.spatialServerRunning());
}

}  // namespace
}  // namespace zorv::app
