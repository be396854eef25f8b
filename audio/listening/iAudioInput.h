#pragma once

#include <cstddef>
#include <functional>

namespace zorv::audio {

// What an input delivers: its rate and channel count. A rate of 0 means no input device.
struct AudioInputFormat {
    double sampleRate = 0.0;
    std::size_t channelCount = 0;
};

// One block of captured frames, one array per channel (non-interleaved). `channels` is
// null when the block carries no float samples; the arrays live only during the handler.
struct AudioInputBuffer {
    const float* const* channels = nullptr;
    std::size_t channelCount = 0;
    std::size_t frameLength = 0;
    double sampleRate = 0.0;
};

using AudioTapHandler = std::function<void(const AudioInputBuffer&)>;

// The input side of the audio layer: the default capture device, tapped in blocks.
// The tap handler runs on the input's own thread; once removeTap() or stop() has
// returned it is never called again.
class IAudioInput {
public:
    virtual ~IAudioInput() = default;

    virtual AudioInputFormat inputFormat() = 0;
    virtual void installTap(std::size_t bufferFrames, AudioTapHandler handler) = 0;
    virtual void removeTap() = 0;
    // False when the device cannot be opened; nothing is delivered then.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

}  // namespace zorv::audio
