#include "batch_launch.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "batch_job.h"
#include "launch_options.h"
#include "render_affinity.h"
#include "studio_style.h"

namespace zorv::batch {
namespace {

constexpr const char* kPlatformOption = "-platform";
constexpr const char* kOffscreenPlatform = "offscreen";
constexpr const char* kProgramName = "ZorvaneApp";

int runJob(const app::LaunchOptions& options, int argc, char** argv) {
    std::vector<std::string> arguments = offscreenArguments(argc, argv);
    std::vector<char*> qtArgv;
    for (std::string& argument : arguments) qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(arguments.size());

    // A dead encoder must only fail its writes.
    std::signal(SIGPIPE, SIG_IGN);
    pinRenderingToOneCpu();
    QApplication application(qtArgc, qtArgv.data());
    widgets::applyStudioStyle(application);
    const std::filesystem::path dir = app::absoluteCleanPath(options.directory);
    const BatchJob job;
    return options.mode == app::LaunchMode::Capture ? captureEvidence(dir, job)
                                                    : renderVeyraClips(dir, job);
}

}  // namespace

std::vector<std::string> offscreenArguments(int argc, char** argv) {
    // Only the program name is kept: the job's options were read already, and a value
    // such as "-platform" or "-style" must not reach Qt's own option parser.
    std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : kProgramName;
    return {program, kPlatformOption, kOffscreenPlatform};
}

}  // namespace zorv::batch

namespace zorv::app {

void handleLaunchArguments(int argc, char** argv) {
    const LaunchOptions options = parseLaunchOptions(std::vector<std::string>(argv, argv + argc));
    if (options.mode == LaunchMode::Normal) return;
    const int status = batch::runJob(options, argc, argv);
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

}  // namespace zorv::app
