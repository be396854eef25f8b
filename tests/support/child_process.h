#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv::testing_support {

// A program started with pipes on its standard input and output, for driving the
// built programs (and their peers) the way an assistant does. Standard error goes
// to /dev/null unless asked for. The destructor closes both pipes and waits.
class ChildProcess {
public:
    struct Options {
        // Variables set (a value) or removed (none) in the child's environment.
        std::vector<std::pair<std::string, std::optional<std::string>>> environment;
        // Look the program up on PATH instead of taking its path as given.
        bool searchPath = false;
        // Keep standard error on a pipe of its own (readError).
        bool captureError = false;
        // A descriptor the test made (a non-blocking pipe, a folder) to be the
        // child's standard input instead of our pipe; send() then writes nothing.
        // The caller keeps it and closes its own copy.
        int input = -1;
    };

    explicit ChildProcess(const std::vector<std::string>& command);
    ChildProcess(const std::vector<std::string>& command, Options options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // The child's process id until wait() has reaped it, else -1.
    pid_t pid() const { return m_pid; }
    // Whether the whole text was written.
    bool send(std::string_view text);
    // One line without its newline; at the end of the output, what was read
    // followed by "<EOF>", so one comparison shows both.
    std::string readLine();
    // Everything up to the end of the output, or of standard error.
    std::string readAll();
    std::string readError();
    void closeInput();
    void closeOutput();
    void terminate();
    // Waits for the end; the raw wait status.
    int wait();

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    // Output read past the last line returned: lines are read in chunks, not a
    // byte per system call, so a long reply costs what it would cost an assistant.
    std::string m_pending;
};

// A run with no input to its end.
struct ProgramRun {
    int exitStatus = -1;  // -1 when it did not start or ended by a signal
    std::string out;
    std::string err;
};
ProgramRun runProgram(const std::vector<std::string>& command, ChildProcess::Options options = {});

}  // namespace zorv::testing_support
