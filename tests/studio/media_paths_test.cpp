// Where the application's images are found: the installed layout and every
// program of the build tree, from the executable's own folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "studio_test_support.h"
#include "theme/zorv_media_paths.h"

namespace fs = std::filesystem;
using zorv::ZorvMediaLoader::resourceRootFor;

TEST(ZorvMediaLoader, ResourceRootIsTheNearestAncestorsShareZorvane) {
    zorv::studiotest::TempHome tree;
    const fs::path root = tree.path();
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "prefix/share/zorvane");
    fs::create_directories(root / "build/share/zorvane");
    fs::create_directories(root / "build/bin");
    fs::create_directories(root / "build/tests/studio");
    fs::create_directories(root / "bare/bin");

    struct Case {
        const char* program;
        fs::path root;
    };
    const Case cases[] = {
        {"prefix/bin", root / "prefix/share/zorvane"},         // installed
        {"build/bin", root / "build/share/zorvane"},           // the two programs
        {"build/tests/studio", root / "build/share/zorvane"},  // a test
        {"build/bench", root / "build/share/zorvane"},         // a benchmark
        {"bare/bin", root / "bare/share/zorvane"},             // none found: the installed place
    };
    for (const auto& c : cases) EXPECT_EQ(resourceRootFor(root / c.program), c.root) << c.program;
}
