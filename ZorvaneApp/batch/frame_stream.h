#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ffmpeg_pipe_writer.h"

namespace zorv::batch {

using FrameBytes = std::vector<std::uint8_t>;
using SharedFrame = std::shared_ptr<const FrameBytes>;

// What became of one encoder run.
struct StreamOutcome {
    int exitStatus = -1;
    int framesWritten = 0;
    int framesFailed = 0;
    bool stalled = false;  // the encoder took nothing for its stall timeout and was ended
};

// Feeds an encoder from a writer thread through a small bounded queue, so the caller
// renders the next frame while the encoder reads the last one. The queue bound keeps
// the memory flat and passes the encoder's back-pressure on to the caller.
class FrameStream {
public:
    static constexpr std::size_t kQueueDepth = 3;

    static std::unique_ptr<FrameStream> start(const std::string& outputPath, int width, int height,
                                              int fps, const EncoderSetup& encoder);
    ~FrameStream();
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;

    // Queues one frame; blocks while the queue is full. The frame must not change until
    // the stream drops its reference.
    void push(SharedFrame frame);

    // Writes what is queued, ends the encoder's input and waits for it.
    StreamOutcome finish();

private:
    explicit FrameStream(std::unique_ptr<FFmpegPipeWriter> writer);
    void run();

    std::unique_ptr<FFmpegPipeWriter> m_writer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<SharedFrame> m_queue;
    bool m_closing = false;
    bool m_finished = false;
    StreamOutcome m_outcome;
    std::thread m_thread;
};

// Frame buffers for the caller to fill, reused once the stream has let go of them:
// enough for a full queue, the frame being written and the one being filled.
class FramePool {
public:
    explicit FramePool(std::size_t frameSize, std::size_t count = FrameStream::kQueueDepth + 2);
    // A buffer no one else holds; waits for the writer when all are in flight.
    std::shared_ptr<FrameBytes> acquire();

private:
    std::vector<std::shared_ptr<FrameBytes>> m_buffers;
};

}  // namespace zorv::batch
