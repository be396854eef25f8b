/*
 * Checks how resolvePlaces picks the home folder and the data folder from HOME, XDG_DATA_HOME and
 * the user database. Each test first sets both variables through the fixture and then resolves,
 * because the result depends on the environment at the moment of the call. The scoped members of
 * the fixture are made anew for each test, so one case table cannot leak into the next test.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "fs/places.h"
#include "library/zorvane_index.h"
#include "support/scoped_environment.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
using zorv::Places;
using zorv::resolvePlaces;
using zorv::testing_support::ScopedEnvironment;
using zorv::testing_support::TempHome;

namespace {

// HOME and XDG_DATA_HOME as each case sets them, and as they were after the test.
class PlacesEnvironment : public ::testing::Test {
protected:
    // An empty optional stands for an unset variable and "" for one that is set but empty; the
    // tables expect the same fallback from both. A name other than "HOME" goes to XDG_DATA_HOME.
    void put(std::string_view name, const std::optional<std::string>& value) {
        (name == "HOME" ? m_home : m_dataHome).set(value);
    }
    // Needs an entry for the real user id in the user database, since the result of getpwuid is
    // dereferenced directly.
    static fs::path userDatabaseHome() { return ::getpwuid(::getuid())->pw_dir; }

private:
    ScopedEnvironment m_home{"HOME"};
    ScopedEnvironment m_dataHome{"XDG_DATA_HOME"};
};

TEST_F(PlacesEnvironment, HomeComesFromTheEnvironmentElseTheUserDatabase) {
    TempHome home;
    // If both folders were the same, the first case would pass even when HOME was ignored.
    ASSERT_NE(home.path(), userDatabaseHome());
    // Without this, a value inherited from the caller's shell would move dataFolder away from the
    // home folder.
    put("XDG_DATA_HOME", std::nullopt);
    struct Case {
        const char* label;
        std::optional<std::string> homeVariable;
        fs::path home;
    };
    const Case cases[] = {
        {"HOME differs from the user database", home.path().string(), home.path()},
        {"HOME unset", std::nullopt, userDatabaseHome()},
        {"HOME empty", "", userDatabaseHome()},
    };
    for (const Case& c : cases) {
        put("HOME", c.homeVariable);
        const Places places = resolvePlaces();
        EXPECT_EQ(places.home, c.home) << c.label;
        EXPECT_EQ(places.dataFolder, c.home / ".local/share/Zorvane") << c.label;
    }
}

TEST_F(PlacesEnvironment, DataFolderFollowsAnAbsoluteXdgDataHome) {
    TempHome home;
    TempHome dataHome;
    put("HOME", home.path().string());
    struct Case {
        const char* label;
        std::optional<std::string> dataHomeVariable;
        fs::path dataFolder;
    };
    // A relative value is treated like a missing one: "data/share" is neither joined to the home
    // folder nor to the working directory.
    const Case cases[] = {
        {"XDG_DATA_HOME absolute", dataHome.path().string(), dataHome.path() / "Zorvane"},
        {"XDG_DATA_HOME unset", std::nullopt, home.path() / ".local/share/Zorvane"},
        {"XDG_DATA_HOME empty", "", home.path() / ".local/share/Zorvane"},
        {"XDG_DATA_HOME relative", "data/share", home.path() / ".local/share/Zorvane"},
    };
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.dataHomeVariable);
        const Places places = resolvePlaces();
        EXPECT_EQ(places.home, home.path()) << c.label;
        EXPECT_EQ(places.dataFolder, c.dataFolder) << c.label;
    }
}

TEST_F(PlacesEnvironment, AGivenHomeBringsItsOwnDataFolderWhateverTheEnvironment) {
    TempHome user;
    TempHome dataHome;
    TempHome given;
    put("HOME", user.path().string());
    // Both variables point at real folders other than the given one, so a leak from either would
    // show in the paths below.
    put("XDG_DATA_HOME", dataHome.path().string());
    const Places places = resolvePlaces(given.path());
    EXPECT_EQ(places.home, given.path());
    EXPECT_EQ(places.dataFolder, given.path() / ".local/share/Zorvane");
    EXPECT_EQ(zorv::ZorvaneIndex::defaultDatabaseURL(given.path()),
              given.path() / ".local/share/Zorvane/library.sqlite");
}

}  // namespace
