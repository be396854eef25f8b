#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "fd_output.h"

namespace {

// The user's home as the user database gives it, the same lookup the desktop
// application makes, so both programs always open the same library; --home
// replaces it.
std::filesystem::path userHomeFolder() {
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/";
}

}  // namespace

int main(int argc, char** argv) {
    // An assistant that closes its end of the pipe ends the run quietly: the
    // failed write is noticed by the loop instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);

    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    zorv::bridge::FdOutputBuffer outBuffer(STDOUT_FILENO);
    zorv::bridge::FdOutputBuffer errBuffer(STDERR_FILENO);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    return zorv::bridge::runCommandLine(arguments, userHomeFolder(), std::cin, out, err);
}
