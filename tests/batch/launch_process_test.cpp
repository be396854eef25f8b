// The application's own command line: a batch run needs no display and never shows a
// window, so it must work with no platform named in the environment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdio>

#include "batch_launch.h"
#include "batch_test_support.h"
#include "evidence_shots.h"
#include "veyra_clip_scripts.h"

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
    // A name that is not UTF-8 is used as it is, and printed as it is.
    const auto dir = home.path() / "shots-caf\xe9";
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
    for (const EvidenceShot& shot : evidenceShots()) {
        // Read as bytes: a Qt path could not name this folder.
        const std::string png = batchtest::readText(dir / shot.fileName);
        const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                                              static_cast<int>(png.size()), "PNG");
        EXPECT_EQ(image.size(), QSize(shot.width, shot.height)) << shot.fileName;
    }
    EXPECT_FALSE(std::filesystem::exists(home.path() / "shots-caf\xef\xbf\xbd"));
}

// Runs the clip mode in a child process with the slow fake as the PATH's ffmpeg, and
// stops it by `signal` once the first encoder runs.
TEST(LaunchProcess, AStoppedClipJobLeavesNoClipAndNoEncoder) {
    for (const char* installed : {"/opt/homebrew/bin/ffmpeg", "/usr/local/bin/ffmpeg"})
        if (::access(installed, X_OK) == 0)
            GTEST_SKIP() << installed << " would be chosen before the PATH's fake encoder";
    for (const int signal : {SIGTERM, SIGINT}) {
        batchtest::TempDir home;
        const auto bin = home.path() / "bin";
        std::filesystem::create_directory(bin);
        std::filesystem::create_symlink(ZORV_FAKE_ENCODER_SLOW, bin / "ffmpeg");
        const auto dir = home.path() / "clips";
        const std::string homeVar = "HOME=" + home.path().string();
        const std::string pathVar = "PATH=" + bin.string() + ":/usr/bin:/bin";
        std::vector<std::string> args{ZORV_APP_PATH, "--render-veyra-clips", dir.string()};
        std::vector<char*> argv,
            envp{const_cast<char*>(homeVar.c_str()), const_cast<char*>(pathVar.c_str()), nullptr};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = (home.path() / "stdout.txt").string();
        const std::string err = (home.path() / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t job = -1;
        ASSERT_EQ(::posix_spawn(&job, ZORV_APP_PATH, &actions, nullptr, argv.data(), envp.data()),
                  0);
        posix_spawn_file_actions_destroy(&actions);

        // The first clip's encoder records its id as it starts; a generous bound only
        // keeps a broken job from hanging the test.
        const auto firstPid = dir / (std::string(keyframeClips().front().fileName) + ".pid");
        for (int i = 0; i < 6000 && batchtest::readText(firstPid).empty(); ++i) ::usleep(10000);
        ASSERT_FALSE(batchtest::readText(firstPid).empty()) << batchtest::readText(err);
        ::kill(job, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(job, &status, 0), job);

        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(batchtest::readText(out), "VEYRA_CLIPS_RENDERED=0 DIR=" + dir.string() + "\n");
        const std::string name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
        EXPECT_NE(batchtest::readText(err).find((dir / keyframeClips().front().fileName).string() +
                                                ": not written (stopped by " + name + ")\n"),
                  std::string::npos)
            << batchtest::readText(err);
        int encoders = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string file = entry.path().filename().string();
            EXPECT_NE(entry.path().extension(), ".mp4") << "a clip or a temporary: " << file;
            if (entry.path().extension() == ".pid") {
                ++encoders;
                EXPECT_TRUE(batchtest::encoderGone(entry.path())) << file;
            }
        }
        EXPECT_GE(encoders, 1);
    }
}
#endif

}  // namespace
}  // namespace zorv::batch
