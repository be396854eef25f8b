#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace zorv::audio {

// The one sample format of the audio layer: 32-bit float, non-interleaved.
struct AudioFormat {
    double sampleRate = 44100.0;
    int channelCount = 2;

    bool operator==(const AudioFormat&) const = default;
};

// A block of sound in memory: one sample array per channel, all of `frameLength` frames.
class AudioBuffer {
public:
    // Gives none when the size cannot be held (no memory, or an absurd request).
    static std::shared_ptr<AudioBuffer> create(const AudioFormat& format,
                                               std::size_t frameCapacity);

    const AudioFormat& format() const { return m_format; }
    std::size_t frameLength() const { return m_frameLength; }
    std::size_t frameCapacity() const { return m_frameLength; }
    int channelCount() const { return static_cast<int>(m_channels.size()); }

    float* channelData(int channel) { return m_channels[static_cast<std::size_t>(channel)].data(); }
    const float* channelData(int channel) const {
        return m_channels[static_cast<std::size_t>(channel)].data();
    }

    AudioBuffer(const AudioFormat& format, std::size_t frames);

private:
    AudioFormat m_format;
    std::size_t m_frameLength;
    std::vector<std::vector<float>> m_channels;
};

using AudioBufferPtr = std::shared_ptr<const AudioBuffer>;

}  // namespace zorv::audio
