// Start-up without a graphical session: one clear line instead of Qt's abort.
#include "display_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/child_process.h"
#include "support/temp_home.h"

namespace zorv::app {
namespace {

// Each row passes an argument list and a map standing in for the environment, so the result
// doesn't depend on the session the test runs in. An empty DISPLAY counts as no display, and the
// first argument is the program's name, so "-platform" in that place selects nothing.
TEST(DisplayCheck, Table) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::vector<std::string> args;
        bool complains;
    };
    const Case cases[] = {
        {"nothing", {}, {"ZorvaneApp"}, true},
        {"empty DISPLAY", {{"DISPLAY", ""}}, {"ZorvaneApp"}, true},
        {"X", {{"DISPLAY", ":0"}}, {"ZorvaneApp"}, false},
        {"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, {"ZorvaneApp"}, false},
        {"platform variable", {{"QT_QPA_PLATFORM", "offscreen"}}, {"ZorvaneApp"}, false},
        {"platform option", {}, {"ZorvaneApp", "-platform", "offscreen"}, false},
        {"platform option with =", {}, {"ZorvaneApp", "-platform=vnc"}, false},
        {"program name is not an option", {}, {"-platform"}, true},
        {"other options", {}, {"ZorvaneApp", "--capture-evidence"}, true},
    };
    for (const Case& c : cases) {
        // Like the C getenv, this gives null for a name the row lacks but "" for one set to
        // nothing, which keeps the "nothing" and "empty DISPLAY" rows distinct. The pointer refers
        // into the row's own map, so it outlives the call.
        const auto getenv = [&](const char* name) -> const char* {
            const auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        const auto message = missingDisplayMessage(c.args, getenv);
        EXPECT_EQ(message.has_value(), c.complains) << c.name;
        if (message) {
            EXPECT_EQ(message->find('\n'), std::string::npos) << "one line";
            EXPECT_NE(message->find("DISPLAY"), std::string::npos);
            EXPECT_NE(message->find("WAYLAND_DISPLAY"), std::string::npos);
            EXPECT_NE(message->find("--capture-evidence DIR"), std::string::npos);
            EXPECT_NE(message->find("--render-veyra-clips DIR"), std::string::npos);
        }
    }
}

TEST(DisplayCheck, TheUnreachableLineNamesTheSessionVariables) {
    const std::map<std::string, std::string> env = {{"DISPLAY", ":99"},
                                                    {"WAYLAND_DISPLAY", "wayland-7"}};
    const std::string message = unreachableDisplayMessage([&](const char* name) -> const char* {
        const auto found = env.find(name);
        return found == env.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    EXPECT_NE(message.find("(DISPLAY=:99, WAYLAND_DISPLAY=wayland-7)"), std::string::npos)
        << message;
    EXPECT_NE(message.find("--capture-evidence DIR"), std::string::npos);
}

#ifdef ZORV_APP_PATH
// An X display number no server answers on this machine: neither its socket file nor
// its abstract socket exists.
std::string unusedDisplay() {
    // On Linux this table lists the bound Unix sockets, abstract ones included, with the path at
    // the end of the line. If it can't be opened, the text is empty and only the file check below
    // counts.
    std::ifstream sockets("/proc/net/unix");
    const std::string listed((std::istreambuf_iterator<char>(sockets)), {});
    for (int number = 93; number < 400; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        // The newline makes the match end where the path ends: without it, a server on X930 would
        // make display 93 look taken.
        if (!std::filesystem::exists(socket) && listed.find(socket + "\n") == std::string::npos)
            return ":" + std::to_string(number);
    }
    return {};
}

// The built program, given a display nobody serves (X or Wayland): one line on standard
// error and status 2, not Qt's abort.
TEST(DisplayCheck, AnUnreachableDisplayGivesOneLineAndStatus2) {
    const std::string display = unusedDisplay();
    if (display.empty()) GTEST_SKIP() << "every display number is served here";
    testing_support::TempHome home;
    using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;
    // Each session names one kind of display and gives no value for the other, so the two failures
    // are exercised separately.
    const Environment x = {{"DISPLAY", display}, {"WAYLAND_DISPLAY", std::nullopt}};
    const Environment wayland = {{"DISPLAY", std::nullopt},
                                 {"WAYLAND_DISPLAY", "zorvane-test-no-such-socket"}};
    for (const Environment& session : {x, wayland}) {
        testing_support::ChildProcess::Options options;
        options.captureError = true;
        options.environment = session;
        // A platform chosen in the caller's environment, such as offscreen, would need no display,
        // and the run would miss the failure under test.
        options.environment.push_back({"QT_QPA_PLATFORM", std::nullopt});
        options.environment.push_back({"HOME", home.path().string()});
        // A relative Wayland socket name is looked up in this directory, here the temporary home.
        options.environment.push_back({"XDG_RUNTIME_DIR", home.path().string()});
        const auto run = testing_support::runProgram({ZORV_APP_PATH}, options);
        SCOPED_TRACE(run.err);
        EXPECT_EQ(run.exitStatus, 2);
        // This has to come before the newline check: for empty output, size() - 1 wraps round to
        // npos, which is also what find returns, so that check would pass.
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
        EXPECT_EQ(run.err.rfind("ZorvaneApp: ", 0), 0u);
        EXPECT_NE(run.err.find("--capture-evidence DIR"), std::string::npos);
        // Qt's own message about a platform plugin that fails to start contains this word.
        EXPECT_EQ(run.err.find("Reinstalling"), std::string::npos);
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}
#endif

}  // namespace
}  // namespace zorv::app
