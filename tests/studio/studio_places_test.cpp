#include "studio_places.h"

#include <gtest/gtest.h>

#include "fs/places.h"
#include "studio_test_support.h"
#include "support/scoped_environment.h"

namespace {

using zorv::studiotest::TempHome;
using zorv::testing_support::ScopedEnvironment;

// The studio and the bridge must open the same library: both take the core's places.
TEST(StudioPlaces, FollowHomeAndXdgDataHomeAsTheBridgeDoes) {
    TempHome home;
    TempHome dataHome;
    const ScopedEnvironment homeVariable("HOME", home.path().string());
    const ScopedEnvironment dataHomeVariable("XDG_DATA_HOME", dataHome.path().string());

    const zorv::Places places = zorv::studioPlaces();
    EXPECT_EQ(places.home, home.path());
    EXPECT_EQ(places.dataFolder, dataHome.path() / "Zorvane");
    EXPECT_EQ(zorv::currentUserHome(), home.path());
    const zorv::Places given = zorv::studioPlaces(home.path() / "other");
    EXPECT_EQ(given.dataFolder, home.path() / "other/.local/share/Zorvane");
}

// A view model on a temporary home keeps its settings in that home's data folder.
TEST(StudioPlaces, AGivenHomeHoldsTheSettingsFile) {
    zorv::studiotest::Studio studio;
    studio.vm->saveVisualStudioConfig();
    EXPECT_TRUE(
        std::filesystem::exists(studio.home.path() / ".local/share/Zorvane/visual_studio.json"));
}

}  // namespace
