#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorv::batch {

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
    static std::unique_ptr<FFmpegPipeWriter> start(const std::string& outputPath, int width,
                                                   int height, int fps,
                                                   const std::vector<std::string>& candidates);

    ~FFmpegPipeWriter();
    FFmpegPipeWriter(const FFmpegPipeWriter&) = delete;
    FFmpegPipeWriter& operator=(const FFmpegPipeWriter&) = delete;

    // One blocking write-all: waits while the pipe is full, which paces the caller by the
    // encoder. False when the encoder stopped reading or the writer is finished.
    bool writeFrame(const std::uint8_t* data, std::size_t size);

    // Ends the input and waits for the encoder; its exit status, or -1 when it was
    // killed. A second call returns the same status.
    int finish();

    const std::string& executable() const { return m_executable; }

private:
    FFmpegPipeWriter(pid_t pid, int writeFd, std::string executable);

    pid_t m_pid;
    int m_writeFd;
    std::string m_executable;
    bool m_finished = false;
    int m_exitStatus = -1;
};

}  // namespace zorv::batch
