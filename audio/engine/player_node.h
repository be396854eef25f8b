#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/audio_buffer.h"

namespace zorv::audio {

// A source on the mixer: plays its scheduled buffers one after another at its volume.
// Every operation is safe from any thread; the render thread takes the node's own
// mutex only for the length of one render call.
class PlayerNode {
public:
    using Completion = std::function<void()>;

    // Appends `buffer` after whatever is queued. A looping buffer repeats until stop(),
    // so nothing queued after it is reached. `completion` runs on the render thread once
    // the buffer has been played to its end; a stopped node drops its completions.
    void scheduleBuffer(AudioBufferPtr buffer, bool loops = false, Completion completion = {});
    void play();
    // Stops playing and forgets every queued buffer.
    void stop();
    bool isPlaying() const;
    void setVolume(float volume);
    float volume() const;
    // Number of buffers still queued (the one playing included).
    std::size_t queuedBufferCount() const;

    // Adds this node's next `frames` frames, times its volume, into the two channels;
    // completions of buffers that ended are appended to `finished` to be run unlocked.
    void renderAdd(float* left, float* right, std::size_t frames,
                   std::vector<Completion>& finished);

private:
    struct Scheduled {
        AudioBufferPtr buffer;
        bool loops = false;
        Completion completion;
    };

    mutable std::mutex m_mutex;
    std::deque<Scheduled> m_queue;
    std::size_t m_position = 0;
    bool m_playing = false;
    float m_volume = 1.0f;
};

}  // namespace zorv::audio
