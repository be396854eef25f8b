/*
 * Starts a program with posix_spawn, its standard streams joined to pipes, and lets a test
 * exchange text with it and collect its end. The constructor makes the pipes, hands one end of
 * them to the program and keeps the other in m_in, m_out and m_err, where -1 means closed or
 * absent. readLine and readAll share m_pending, so output read in advance by one is seen by the
 * other. runProgram puts the pieces in the order a one-shot run needs: close the input, drain the
 * output, then wait.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <utility>

extern char** environ;

namespace zorv::testing_support {
namespace {

// The parent's environment with the given changes, as the NAME=value list exec takes.
std::vector<std::string> childEnvironment(const ChildProcess::Options& options) {
    // One entry per name: a change replaces the inherited value instead of adding a second NAME=
    // entry. Changes apply in list order, so the last one for a name wins.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Splits at the first '=', so "A=b=c" is the name A with the value "b=c". An entry with no
        // '=' is dropped.
        const char* equals = std::strchr(*entry, '=');
        if (equals != nullptr)
            variables[std::string(*entry, static_cast<std::size_t>(equals - *entry))] = equals + 1;
    }
    for (const auto& [name, value] : options.environment) {
        if (value) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
    return result;
}

// The pointers lead into the strings' own buffers, so `texts` must outlive the result and stay
// unchanged while it is used. The closing null marks the end of the list for exec.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Resetting to -1 makes a second call harmless: the number may by then belong to another open
// file.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Stops at the end of the stream or at a read error, and leaves the descriptor open. A negative
// descriptor gives an empty text.
std::string readToEnd(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    return text;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command)
    : ChildProcess(command, Options{}) {}

ChildProcess::ChildProcess(const std::vector<std::string>& command, Options options) {
    // A child that has gone away must fail our writes, not kill the test.
    ::signal(SIGPIPE, SIG_IGN);
    const bool ownInput = options.input < 0;
    int toChild[2] = {-1, -1}, fromChild[2], errorPipe[2] = {-1, -1};
    // An early return leaves m_pid and the stored descriptors at -1, so started() is false and the
    // other methods find nothing to act on.
    if (command.empty() || (ownInput && ::pipe2(toChild, O_CLOEXEC) != 0)) return;
    if (::pipe2(fromChild, O_CLOEXEC) != 0 ||
        (options.captureError && ::pipe2(errorPipe, O_CLOEXEC) != 0)) {
        closeFd(toChild[0]);
        closeFd(toChild[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipes are close-on-exec, but a dup2 copy is not, so the program keeps just its standard
    // streams. If it inherited the writing end of its own input, it would never see that input
    // end.
    posix_spawn_file_actions_adddup2(&actions, ownInput ? toChild[0] : options.input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    if (options.captureError) {
        posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // The program must ignore SIGPIPE by itself, not by inheritance.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    // argv and envp need writable char pointers, hence local copies that live until the spawn call
    // returns.
    std::vector<std::string> arguments = command;
    std::vector<std::string> environment = childEnvironment(options);
    const auto argv = pointers(arguments);
    const auto envp = pointers(environment);
    pid_t pid = -1;
    const int spawned =
        options.searchPath
            ? ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data())
            : ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copies of the child's ends. While it held the writing end of the
    // output, a read here would never reach the end of the stream.
    closeFd(toChild[0]);
    ::close(fromChild[1]);
    if (errorPipe[1] >= 0) ::close(errorPipe[1]);
    m_in = toChild[1];
    m_out = fromChild[0];
    m_err = errorPipe[0];
    // After a failed spawn the pipes are still stored, but m_pid stays -1. With no writer left,
    // readLine then returns "<EOF>" at once.
    if (spawned == 0) m_pid = pid;
}

// Closing the input comes before the wait, so a program that reads to the end of its input can
// finish; in the other order both sides would wait for each other.
ChildProcess::~ChildProcess() {
    closeInput();
    closeOutput();
    closeFd(m_err);
    if (m_pid > 0) wait();
}

bool ChildProcess::send(std::string_view text) {
    return m_in >= 0 &&
           ::write(m_in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string ChildProcess::readLine() {
    char buffer[65536];
    // `searched` skips what was already scanned. With "ab" pending and "c\nd" arriving, the search
    // resumes at 2, "abc" is returned and "d" stays for the next call.
    for (std::size_t searched = 0;;) {
        if (const auto end = m_pending.find('\n', searched); end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        searched = m_pending.size();
        const ssize_t got = m_out >= 0 ? ::read(m_out, buffer, sizeof buffer) : 0;
        if (got <= 0) break;
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
    return std::exchange(m_pending, {}) + "<EOF>";
}

// What readLine read too far comes first, or it would be missing from the result.
std::string ChildProcess::readAll() { return std::exchange(m_pending, {}) + readToEnd(m_out); }

std::string ChildProcess::readError() { return readToEnd(m_err); }

void ChildProcess::closeInput() { closeFd(m_in); }

void ChildProcess::closeOutput() { closeFd(m_out); }

void ChildProcess::terminate() {
    if (m_pid > 0) ::kill(m_pid, SIGTERM);
}

// Clearing m_pid keeps the destructor from waiting again. With nothing to reap the result is 0,
// which looks like a clean exit, so runProgram checks started() first.
int ChildProcess::wait() {
    int status = 0;
    if (m_pid > 0) ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return status;
}

ProgramRun runProgram(const std::vector<std::string>& command, ChildProcess::Options options) {
    options.captureError = true;
    ChildProcess child(command, std::move(options));
    if (!child.started()) return {};
    child.closeInput();
    ProgramRun run;
    // Small outputs only: standard error is read after standard output ends.
    run.out = child.readAll();
    run.err = child.readError();
    const int status = child.wait();
    // A program that calls exit(3) gives 3; one ended by SIGTERM has no exit code and gives -1.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace zorv::testing_support
