/*
 * Runs ffmpeg as a child process and feeds it raw frames through a non-blocking pipe. start()
 * picks the program, builds the pipe and spawns; writeFrame() pushes bytes while watching for a
 * stop and for a stalled encoder; finish() closes the pipe, which is the encoder's end of input,
 * and waits for the exit. The exit is collected in reaped() alone, and both the stall and the stop
 * paths end the child through endEncoder(). The object has no lock, so its calls must not overlap.
 */
#include "ffmpeg_pipe_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

#include "launch_options.h"
#include "stop_signals.h"

extern char** environ;

namespace zorv::batch {
namespace {

constexpr const char* kHomebrewEncoder = "/opt/homebrew/bin/ffmpeg";
constexpr const char* kLocalEncoder = "/usr/local/bin/ffmpeg";
constexpr const char* kSystemEncoder = "/usr/bin/ffmpeg";
constexpr const char* kEncoderName = "ffmpeg";
constexpr const char* kNullDevice = "/dev/null";
constexpr int kPipeBytes = 1 << 20;
// An encoder asked to end gets this long to close up before it is killed.
constexpr std::chrono::milliseconds kEndGrace{2000};
// How often a wait for the encoder's exit looks again.
constexpr std::chrono::milliseconds kExitPoll{10};

using Clock = std::chrono::steady_clock;

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string findOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    // With PATH set to "/a::/b" the loop tries /a, skips the empty entry and tries /b; no colon is
    // found after that, so the rest becomes empty and the loop ends.
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (dir.empty()) continue;  // an empty entry would mean the current folder
        std::string candidate = std::string(dir) + "/" + std::string(name);
        if (isExecutableFile(candidate)) return candidate;
    }
    return {};
}

// A dead encoder must only fail the writes: the write end gets EPIPE instead of the
// process being killed. The child gets the default action back through the spawn
// attributes.
void ignoreBrokenPipes() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

// Waits up to `timeout` for a stop to be asked; true when one was.
bool stopAskedWithin(std::chrono::milliseconds timeout) {
    pollfd stop{stopFd(), POLLIN, 0};
    if (stop.fd < 0) {
        std::this_thread::sleep_for(timeout);
    } else {
        while (::poll(&stop, 1, static_cast<int>(timeout.count())) < 0 && errno == EINTR) {
        }
    }
    return stopSignal() != 0;
}

std::uintmax_t sizeOf(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A file that is missing or cannot be examined counts as size 0, so its first bytes show up as
    // growth in finish().
    return ec ? 0 : size;
}

}  // namespace

std::vector<std::string> FFmpegPipeWriter::defaultCandidates() {
    std::string system = findOnPath(kEncoderName);
    return {kHomebrewEncoder, kLocalEncoder, system.empty() ? kSystemEncoder : system};
}

std::vector<std::string> FFmpegPipeWriter::encoderArguments(const std::string& outputPath,
                                                            int width, int height, int fps) {
    // Options before -i describe the input and those after it the output, hence the two -pix_fmt.
    // Raw video has no header, so size and format must match the frames pushed, or the pictures
    // would be cut at the wrong bytes. -y is needed because the output may already exist, as a
    // temporary made by PendingFile does. With yuv420p, libx264 wants an even width and height.
    return {"-y",
            "-f",
            "rawvideo",
            "-pix_fmt",
            "rgba",
            "-s",
            std::to_string(width) + "x" + std::to_string(height),
            "-r",
            std::to_string(fps),
            "-i",
            "pipe:0",
            "-an",
            "-c:v",
            "libx264",
            "-preset",
            "medium",
            "-crf",
            "19",
            "-pix_fmt",
            "yuv420p",
            "-movflags",
            "+faststart",
            outputPath};
}

std::unique_ptr<FFmpegPipeWriter> FFmpegPipeWriter::start(
    const std::string& outputPath, int width, int height, int fps,
    const std::vector<std::string>& candidates, std::chrono::milliseconds stallTimeout) {
    if (candidates.empty() || outputPath.empty()) return nullptr;
    std::string executable = candidates.back();
    for (const std::string& candidate : candidates) {
        if (isExecutableFile(candidate)) {
            executable = candidate;
            break;
        }
    }
    ignoreBrokenPipes();

    const std::string output = app::absoluteCleanPath(outputPath).string();
    std::vector<std::string> arguments = encoderArguments(output, width, height, fps);
    // argv only points into executable and arguments, so neither may change or go away before the
    // spawn.
    std::vector<char*> argv;
    argv.push_back(executable.data());
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int fds[2];
    // Close-on-exec keeps the write end out of this encoder and of other children started
    // meanwhile. A child holding a copy would keep the pipe open, and the encoder would not see
    // the end of its input.
    if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
    // Writes wait in poll(), beside the stop signal and the stall deadline.
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    // A frame is 8 MB: a larger pipe buffer means far fewer switches between the two
    // processes per frame. Best effort; the default size only costs speed.
    ::fcntl(fds[1], F_SETPIPE_SZ, kPipeBytes);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kNullDevice, O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int error =
        ::posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), environ);
    // The read end is closed below whether or not the spawn worked. While this process held it,
    // writing to a dead encoder would fill the pipe and wait instead of failing with EPIPE.
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (error != 0) {
        ::close(fds[1]);
        return nullptr;
    }
    return std::unique_ptr<FFmpegPipeWriter>(
        new FFmpegPipeWriter(pid, fds[1], executable, output, stallTimeout));
}

FFmpegPipeWriter::FFmpegPipeWriter(pid_t pid, int writeFd, std::string executable,
                                   std::string output, std::chrono::milliseconds stallTimeout)
    : m_pid(pid),
      m_writeFd(writeFd),
      m_executable(std::move(executable)),
      m_output(std::move(output)),
      m_stallTimeout(stallTimeout) {}

// An abandoned writer still closes its pipe and collects the child, so destruction can block as
// long as finish() does.
FFmpegPipeWriter::~FFmpegPipeWriter() { finish(); }

bool FFmpegPipeWriter::writeFrame(const std::uint8_t* data, std::size_t size) {
    if (m_finished || m_broken) return false;
    // The deadline measures silence, not the time for a whole frame: each successful write renews
    // it. A 1920×1080 frame is 8,294,400 bytes, about eight fills of a 1 MiB pipe, so several
    // rounds per frame are normal.
    Clock::time_point deadline = Clock::now() + m_stallTimeout;
    while (size > 0) {
        // A stop leaves the encoder running here, possibly with only part of a frame; finish()
        // ends it.
        if (stopSignal() != 0) return false;
        const ssize_t written = ::write(m_writeFd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            deadline = Clock::now() + m_stallTimeout;
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            m_broken = true;
            return false;
        }
        // Rounded up so that 0.4 ms left still waits 1 ms; cut to 0 it would count as a stall too
        // early.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The stop descriptor only wakes poll(); the signal itself is checked at the top of the
        // loop. poll() skips a negative descriptor.
        pollfd fds[2] = {{m_writeFd, POLLOUT, 0}, {stopFd(), POLLIN, 0}};
        const int ready = left > 0 ? ::poll(fds, 2, static_cast<int>(left)) : 0;
        if (ready == 0) {
            m_stalled = true;
            endEncoder();
            return false;
        }
    }
    return true;
}

bool FFmpegPipeWriter::reaped(int options) {
    if (m_reaped) return true;
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(m_pid, &status, options);
    } while (waited < 0 && errno == EINTR);
    // Zero comes only with WNOHANG and means still running. An error, such as no child to wait
    // for, counts as reaped so that waiting loops end; then, as after death by a signal, the
    // status stays -1.
    if (waited == 0) return false;
    m_reaped = true;
    if (waited == m_pid && WIFEXITED(status)) m_exitStatus = WEXITSTATUS(status);
    return true;
}

void FFmpegPipeWriter::endEncoder() {
    m_broken = true;
    // Once reaped, the pid may belong to another process and must not be signalled.
    if (m_reaped) return;
    ::kill(m_pid, SIGTERM);
    const Clock::time_point killAt = Clock::now() + kEndGrace;
    while (!reaped(WNOHANG)) {
        if (Clock::now() >= killAt) {
            ::kill(m_pid, SIGKILL);
            reaped(0);
            break;
        }
        std::this_thread::sleep_for(kExitPoll);
    }
    // Ended on purpose: whatever it reported, its run did not finish.
    m_exitStatus = -1;
}

int FFmpegPipeWriter::finish() {
    if (m_finished) return m_exitStatus;
    m_finished = true;
    ::close(m_writeFd);
    // Closing up after the last frame takes the encoder a moment; it is hung only when
    // its file stops growing for the stall timeout.
    std::uintmax_t lastSize = sizeOf(m_output);
    Clock::time_point deadline = Clock::now() + m_stallTimeout;
    // If a stall already ended the encoder, reaped() is true at once and the stored -1 is
    // returned.
    while (!reaped(WNOHANG)) {
        if (stopAskedWithin(kExitPoll)) {
            endEncoder();
            break;
        }
        const std::uintmax_t size = sizeOf(m_output);
        if (size != lastSize) {
            lastSize = size;
            deadline = Clock::now() + m_stallTimeout;
        } else if (Clock::now() >= deadline) {
            m_stalled = true;
            endEncoder();
            break;
        }
    }
    return m_exitStatus;
}

}  // namespace zorv::batch
