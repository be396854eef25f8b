/*
 * Plays a queue of buffers by adding them, block by block, to a mix shared with other nodes.
 * Control calls change the queue and volume under the node's mutex, and renderAdd() holds the same
 * mutex, so a change takes effect between two render calls. `m_position` counts the frames already
 * played of the front buffer and returns to 0 whenever that buffer is replaced or starts over.
 */
#include "engine/player_node.h"

#include <algorithm>

namespace zorv::audio {

void PlayerNode::scheduleBuffer(AudioBufferPtr buffer, bool loops, Completion completion) {
    if (!buffer) return;
    std::lock_guard lock(m_mutex);
    m_queue.push_back(Scheduled{std::move(buffer), loops, std::move(completion)});
}

void PlayerNode::play() {
    std::lock_guard lock(m_mutex);
    m_playing = true;
}

void PlayerNode::stop() {
    std::deque<Scheduled> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_playing = false;
        m_position = 0;
        dropped.swap(m_queue);
    }
    // The buffers and their handlers are released outside the lock.
}

bool PlayerNode::isPlaying() const {
    std::lock_guard lock(m_mutex);
    return m_playing;
}

void PlayerNode::setVolume(float volume) {
    std::lock_guard lock(m_mutex);
    m_volume = volume;
}

float PlayerNode::volume() const {
    std::lock_guard lock(m_mutex);
    return m_volume;
}

std::size_t PlayerNode::queuedBufferCount() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

// A block may span several buffers: with 512 frames wanted and 200 left in the front buffer, the
// first pass adds 200, the second removes the buffer and the third takes 312 from the next. A
// queue that runs dry leaves the rest of the block as it was.
void PlayerNode::renderAdd(float* left, float* right, std::size_t frames,
                           std::vector<Completion>& finished) {
    std::lock_guard lock(m_mutex);
    if (!m_playing) return;
    std::size_t done = 0;
    while (done < frames && !m_queue.empty()) {
        Scheduled& current = m_queue.front();
        const AudioBuffer& buffer = *current.buffer;
        const std::size_t length = buffer.frameLength();
        if (m_position >= length) {
            // An empty looping buffer is dropped like an ended one; rewinding it would spin here
            // forever.
            if (current.loops && length > 0) {
                m_position = 0;
                continue;
            }
            if (current.completion) finished.push_back(std::move(current.completion));
            m_queue.pop_front();
            m_position = 0;
            continue;
        }
        const std::size_t count = std::min(frames - done, length - m_position);
        const float* srcLeft = buffer.channelData(0);
        // A mono buffer plays on both sides.
        const float* srcRight = buffer.channelCount() > 1 ? buffer.channelData(1) : srcLeft;
        for (std::size_t i = 0; i < count; ++i) {
            left[done + i] += m_volume * srcLeft[m_position + i];
            right[done + i] += m_volume * srcRight[m_position + i];
        }
        done += count;
        m_position += count;
    }
    // A buffer that ended exactly at the block's end reports now, not one block late.
    while (!m_queue.empty() && !m_queue.front().loops &&
           m_position >= m_queue.front().buffer->frameLength()) {
        if (m_queue.front().completion) finished.push_back(std::move(m_queue.front().completion));
        m_queue.pop_front();
        m_position = 0;
    }
}

}  // namespace zorv::audio
