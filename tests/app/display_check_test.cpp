// Start-up without a graphical session: one clear line instead of Qt's abort.
#include "display_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zorv::app {
namespace {

// A message is expected unless a display variable has a value or a Qt platform is chosen, by
// variable or by option. An empty DISPLAY counts as none, and "-platform" in the first argument is
// the program's name, not an option.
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
        // Stands in for the real environment and keeps its distinction: null for an unset
        // variable, an empty string for one set to nothing. The returned pointer stays valid
        // because the map belongs to the case.
        const auto getenv = [&](const char* name) -> const char* {
            const auto found = c.env.find(name);
            return found == c.env.end() ? nullptr : found->second.c_str();
        };
        const auto message = missingDisplayMessage(c.args, getenv);
        EXPECT_EQ(message.has_value(), c.complains) << c.name;
        // The content is checked only where a message exists; it has to name both display
        // variables and the two options.
        if (message) {
            EXPECT_EQ(message->find('\n'), std::string::npos) << "one line";
            EXPECT_NE(message->find("DISPLAY"), std::string::npos);
            EXPECT_NE(message->find("WAYLAND_DISPLAY"), std::string::npos);
            EXPECT_NE(message->find("--capture-evidence DIR"), std::string::npos);
            EXPECT_NE(message->find("--render-veyra-clips DIR"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace zorv::app
