/*
 * Saves and loads the endpoint settings under a temporary home folder and compares the results by
 * value, file bytes and permission bits. Loading answers a missing or malformed file with the full
 * default value, while saving reports failure by throwing. The path comes from the home folder
 * passed in, so the tests that touch files stay inside their own TempHome.
 */
#include <gtest/gtest.h>

#include "assistants/visual_studio_endpoint_config.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;
using zorv::VisualStudioEndpointConfig;
using zorv::testing_support::fileMode;
using zorv::testing_support::readFile;
using zorv::testing_support::TempHome;

namespace {

TEST(VisualStudioSettings, DamagedOrIncompleteFilesLoadAsTheWholeDefaults) {
    TempHome home;
    const fs::path file = VisualStudioEndpointConfig::defaultConfigURL(home.path());
    EXPECT_EQ(file, home.path() / ".local/share/Zorvane/visual_studio.json");
    const VisualStudioEndpointConfig defaults{"", "Estudio Visual Local / BYOK", true};
    EXPECT_EQ(VisualStudioEndpointConfig::load(file), defaults);
    for (const char* bytes :
         {"", "[]", "{\"endpointURL\":\"http://x\",\"modelLabel\":\"m\"}",
          "{\"endpointURL\":\"http://x\",\"modelLabel\":\"m\",\"includeAnchorPhotoLock\":1}",
          "{\"endpointURL\":5,\"modelLabel\":\"m\",\"includeAnchorPhotoLock\":false}",
          "{\"endpointURL\":\"\xff\",\"modelLabel\":\"m\",\"includeAnchorPhotoLock\":false}"}) {
        home.write(fs::relative(file, home.path()), bytes);
        EXPECT_EQ(VisualStudioEndpointConfig::load(file), defaults) << bytes;
    }
    // A folder in the file's place.
    EXPECT_EQ(VisualStudioEndpointConfig::load(home.path()), defaults);
}

TEST(VisualStudioSettings, SavesCompactInFieldOrderWithEscapedSlashes) {
    TempHome home;
    const fs::path file = VisualStudioEndpointConfig::defaultConfigURL(home.path());
    const VisualStudioEndpointConfig config{"http://127.0.0.1:7860/api", "Modelo «ñ»", false};
    config.save(file);
    EXPECT_EQ(
        readFile(file),
        R"({"endpointURL":"http:\/\/127.0.0.1:7860\/api","modelLabel":"Modelo «ñ»","includeAnchorPhotoLock":false})");
    EXPECT_EQ(fileMode(file), 0600u);
    EXPECT_EQ(VisualStudioEndpointConfig::load(file), config);

    // Reading goes by key, so reversed order and an unknown "extra" entry change nothing.
    home.write(fs::relative(file, home.path()),
               R"({"extra":[1],"includeAnchorPhotoLock":true,"modelLabel":"m","endpointURL":"e"})");
    EXPECT_EQ(VisualStudioEndpointConfig::load(file), (VisualStudioEndpointConfig{"e", "m", true}));
}

TEST(VisualStudioSettings, SaveMakesTheMissingDataFoldersOwnerOnlyAndKeepsTheOthers) {
    TempHome home;
    fs::create_directories(home.path() / ".local");
    // The mode is set explicitly because the process umask can narrow what create_directories
    // gives. Save must leave this existing folder at 0755 and use 0700 for those it creates.
    fs::permissions(home.path() / ".local", fs::perms(0755));
    const fs::path file = VisualStudioEndpointConfig::defaultConfigURL(home.path());
    VisualStudioEndpointConfig::defaults().save(file);
    EXPECT_EQ(fileMode(home.path() / ".local"), 0755u);
    EXPECT_EQ(fileMode(home.path() / ".local/share"), 0700u);
    EXPECT_EQ(fileMode(file.parent_path()), 0700u);
    EXPECT_EQ(fileMode(file), 0600u);
    EXPECT_EQ(VisualStudioEndpointConfig::load(file), VisualStudioEndpointConfig::defaults());
}

TEST(VisualStudioSettings, SaveFailureIsThrownAndLeavesNothing) {
    TempHome home;
    // A plain file named .local blocks creation of the folders below it.
    home.write(".local", "a file where the folder should be");
    const fs::path file = VisualStudioEndpointConfig::defaultConfigURL(home.path());
    EXPECT_THROW(VisualStudioEndpointConfig::defaults().save(file), fs::filesystem_error);
    EXPECT_EQ(readFile(home.path() / ".local"), "a file where the folder should be");
}

TEST(VisualStudioSettings, TextsCompareAsUnicodeText) {
    // U+00E9 and "e" followed by U+0301 are canonically equivalent, so equality cannot be a byte
    // comparison.
    const VisualStudioEndpointConfig composed{"", "Estudio \xC3\xA9", true};
    const VisualStudioEndpointConfig decomposed{"", "Estudio e\xCC\x81", true};
    EXPECT_EQ(composed, decomposed);
    EXPECT_NE(composed, (VisualStudioEndpointConfig{"", "Estudio \xC3\xA9", false}));
}

}  // namespace
