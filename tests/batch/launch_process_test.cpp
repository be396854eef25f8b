// The application's own command line: a batch run needs no display and never shows a
// window, so it must work with no platform named in the environment.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdio>

#include "batch_launch.h"
#include "batch_test_support.h"
#include "evidence_shots.h"

namespace zorv::batch {
namespace {

TEST(LaunchProcess, QtGetsOnlyTheOffscreenPlatform) {
    char program[] = "/opt/ZorvaneApp";
    char option[] = "--capture-evidence";
    char value[] = "-platform";
    char* argv[] = {program, option, value, nullptr};
    EXPECT_EQ(offscreenArguments(3, argv),
              (std::vector<std::string>{"/opt/ZorvaneApp", "-platform", "offscreen"}));
    EXPECT_EQ(offscreenArguments(0, nullptr),
              (std::vector<std::string>{"ZorvaneApp", "-platform", "offscreen"}));
}

#ifdef ZORV_APP_PATH
TEST(LaunchProcess, CaptureModeRunsWithoutADisplay) {
    batchtest::TempDir home;
    const auto dir = home.path() / "shots";
    const std::string command = "env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY HOME='" +
                                home.path().string() +
                                "' '" ZORV_APP_PATH "' --capture-evidence '" + dir.string() +
                                "' 2>'" + (home.path() / "stderr.txt").string() + "'";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_EQ(output, "CAPTURED_EVIDENCE_COUNT=10 DIR=" + dir.string() + "\n");
    // Qt may say a word about the environment there; the job itself reports nothing.
    EXPECT_EQ(batchtest::readText(home.path() / "stderr.txt").find("not written"),
              std::string::npos);
    // Qt may say a word about the environment there; the job itself reports nothing.
    EXPECT_EQ(batchtest::readText(home.path() / "stderr.txt").find("not written"),
              std::string::npos);
    for (const EvidenceShot& shot : evidenceShots()) {
        const QImage image(QString::fromStdString((dir / shot.fileName).string()));
        EXPECT_EQ(image.size(), QSize(shot.width, shot.height)) << shot.fileName;
    }
}
#endif

}  // namespace
}  // namespace zorv::batch
