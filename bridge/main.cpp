#include <unistd.h>

#include <csignal>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "fd_output.h"
#include "fs/places.h"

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
    // The desktop application resolves its places the same way, so both
    // programs always open the same library.
    return zorv::bridge::runCommandLine(arguments, zorv::resolvePlaces(), std::cin, out, err);
}
