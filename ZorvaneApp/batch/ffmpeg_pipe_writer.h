#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorv::batch {

// How long an encoder may go without taking a byte of input (or, once its input has
// ended, without its file growing) before it counts as hung and is ended. A real
// encoder takes a frame in well under a second, even on a loaded machine.
inline constexpr std::chrono::milliseconds kEncoderStallTimeout{30000};

// One run of the external encoder for one output file: raw RGBA frames go into its
// standard input through a pipe and come out as an H.264 MP4. Started without a shell,
// from an argument vector; the encoder's own output goes to /dev/null.
class FFmpegPipeWriter {
public:
    // The two usual install locations, then the system's own ffmpeg from the PATH.
    static std::vector<std::string> defaultCandidates();

    // The encoder's exact argument list (without the program name). `outputPath` must
    // already be absolute, so it can never read as an option or a protocol.
    static std::vector<std::string> encoderArguments(const std::string& outputPath, int width,
                                                     int height, int fps);

    // Launches the first candidate that is an executable file, else the last one
    // unchecked. None when the encoder cannot be started. The output path is made
    // absolute and cleaned here.
    static std::unique_ptr<FFmpegPipeWriter> start(
        const std::string& outputPath, int width, int height, int fps,
        const std::vector<std::string>& candidates,
        std::chrono::milliseconds stallTimeout = kEncoderStallTimeout);

    ~FFmpegPipeWriter();
    FFmpegPipeWriter(const FFmpegPipeWriter&) = delete;
    FFmpegPipeWriter& operator=(const FFmpegPipeWriter&) = delete;

    // One write-all: waits while the pipe is full, which paces the caller by the
    // encoder. False when the encoder is gone, a stop was asked (stopSignal), the writer
    // is finished, or the encoder took nothing for the stall timeout: it is then ended,
    // and so is every later write.
    bool writeFrame(const std::uint8_t* data, std::size_t size);

    // Ends the input and waits for the encoder; its exit status, or -1 when it was
    // ended (stalled, or a stop was asked) or killed. A second call returns the same
    // status.
    int finish();

    // Whether the encoder was ended for stalling.
    bool stalled() const { return m_stalled; }

    const std::string& executable() const { return m_executable; }

private:
    FFmpegPipeWriter(pid_t pid, int writeFd, std::string executable, std::string output,
                     std::chrono::milliseconds stallTimeout);
    // Asks the encoder to end, then kills it if it lingers, and reaps it.
    void endEncoder();
    // Reaps the encoder if it has exited; true then.
    bool reaped(int options);

    pid_t m_pid;
    int m_writeFd;
    std::string m_executable;
    std::string m_output;
    std::chrono::milliseconds m_stallTimeout;
    bool m_finished = false;
    bool m_broken = false;  // ended or gone: no write can reach it
    bool m_stalled = false;
    bool m_reaped = false;
    int m_exitStatus = -1;
};

// Which encoder a clip runs, and how long it may stall.
struct EncoderSetup {
    std::vector<std::string> candidates = FFmpegPipeWriter::defaultCandidates();
    std::chrono::milliseconds stallTimeout = kEncoderStallTimeout;
};

}  // namespace zorv::batch
