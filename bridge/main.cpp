#include <pwd.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "fd_input.h"
#include "fd_output.h"

namespace {

// The user's home as the user database gives it, the same lookup the desktop
// application makes, so both programs always open the same library; --home
// replaces it.
std::filesystem::path userHomeFolder() {
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/";
}

}  // namespace

int main(int argc, char** argv) {
    // An assistant that closes its end of the pipe ends the run quietly: the
    // failed write is noticed by the loop instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Standard input is read with the system call, never through the C++
    // library's file buffer, whose read failures end in an exception.
    zorv::bridge::FdInputBuffer inBuffer(STDIN_FILENO);
    zorv::bridge::FdOutputBuffer outBuffer(STDOUT_FILENO);
    zorv::bridge::FdOutputBuffer errBuffer(STDERR_FILENO);
    std::istream in(&inBuffer);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    const int status = zorv::bridge::runCommandLine(arguments, userHomeFolder(), in, out, err);
    // A failed read ended the loop as the end of input would; say why.
    if (const auto error = inBuffer.readError()) {
        const std::string line = zorv::bridge::inputFailureLine(*error);
        err.write(line.data(), static_cast<std::streamsize>(line.size()));
        err.flush();
    }
    return status;
}
