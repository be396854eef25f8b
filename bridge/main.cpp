#include <unistd.h>

#include <csignal>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "fd_input.h"
#include "fd_output.h"
#include "fs/places.h"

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
    // The desktop application resolves its places the same way, so both
    // programs always open the same library.
    const int status = zorv::bridge::runCommandLine(arguments, zorv::resolvePlaces(), in, out, err);
    // A failed read ended the loop as the end of input would; say why.
    if (const auto error = inBuffer.readError()) {
        const std::string line = zorv::bridge::inputFailureLine(*error);
        err.write(line.data(), static_cast<std::streamsize>(line.size()));
        err.flush();
    }
    return status;
}
