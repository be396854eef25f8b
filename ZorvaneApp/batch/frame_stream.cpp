/*
 * Hands frames from the rendering thread to one writer thread, which passes them to the encoder in
 * order. push() and run() share the queue and the closing flag under one mutex and one condition
 * variable. finish() closes the queue, lets the thread drain it, joins it and only then touches
 * the writer, which until then belongs to that thread.
 */
#include "frame_stream.h"

#include <chrono>

#include "render_affinity.h"

namespace zorv::batch {

std::unique_ptr<FrameStream> FrameStream::start(const std::string& outputPath, int width,
                                                int height, int fps, const EncoderSetup& encoder) {
    // The encoder and the writer thread get every core, whatever the painting thread has.
    UnpinnedScope unpinned;
    auto writer = FFmpegPipeWriter::start(outputPath, width, height, fps, encoder.candidates,
                                          encoder.stallTimeout);
    if (!writer) return nullptr;
    return std::unique_ptr<FrameStream>(new FrameStream(std::move(writer)));
}

// The thread starts in the initialiser, so m_thread must stay the last member: run() uses the
// mutex, queue and outcome at once.
FrameStream::FrameStream(std::unique_ptr<FFmpegPipeWriter> writer)
    : m_writer(std::move(writer)), m_thread([this] { run(); }) {}

FrameStream::~FrameStream() { finish(); }

void FrameStream::push(SharedFrame frame) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_queue.size() < kQueueDepth || m_closing; });
    if (m_closing) return;
    m_queue.push_back(std::move(frame));
    m_changed.notify_all();
}

void FrameStream::run() {
    for (;;) {
        SharedFrame frame;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return !m_queue.empty() || m_closing; });
            if (m_queue.empty()) return;
            frame = m_queue.front();
        }
        // A failed write does not end the loop; the rest is drained and counted as failed, so a
        // blocked push() still gets room.
        const bool ok = m_writer->writeFrame(frame->data(), frame->size());
        std::lock_guard lock(m_mutex);
        // Dropped only now, so the caller's pool sees the buffer free after the write.
        m_queue.pop_front();
        frame.reset();
        ++(ok ? m_outcome.framesWritten : m_outcome.framesFailed);
        m_changed.notify_all();
    }
}

StreamOutcome FrameStream::finish() {
    {
        std::lock_guard lock(m_mutex);
        if (m_finished) return m_outcome;
        m_finished = true;
        m_closing = true;
        m_changed.notify_all();
    }
    m_thread.join();
    m_outcome.exitStatus = m_writer->finish();
    m_outcome.stalled = m_writer->stalled();
    return m_outcome;
}

FramePool::FramePool(std::size_t frameSize, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        m_buffers.push_back(std::make_shared<FrameBytes>(frameSize, 0));
}

std::shared_ptr<FrameBytes> FramePool::acquire() {
    for (;;) {
        // A count of 1 means only the pool holds the buffer. It comes back with its old bytes, so
        // the caller must overwrite all of it.
        for (const auto& buffer : m_buffers)
            if (buffer.use_count() == 1) return buffer;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace zorv::batch
