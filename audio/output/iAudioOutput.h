#pragma once

#include <cstddef>
#include <functional>

namespace zorv::audio {

// Fills `frames` samples of each channel (non-interleaved, 2 channels) for the output.
using RenderCallback = std::function<void(float* left, float* right, std::size_t frames)>;

// Where rendered sound goes: a sound server, a silent clock, or a test that pulls by hand.
// The output calls the render callback from its own thread (or the caller's, when pulled);
// after stop() returns it never calls it again.
class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;

    // Starts pulling from `render`; false when the output cannot play (nothing is pulled then).
    virtual bool start(RenderCallback render) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual double sampleRate() const = 0;
};

}  // namespace zorv::audio
