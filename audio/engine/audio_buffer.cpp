#include "engine/audio_buffer.h"

#include <new>

namespace zorv::audio {

namespace {
// Ten minutes of stereo sound is far beyond any buffer this system makes; larger
// requests are refused rather than attempted.
constexpr std::size_t kMaxFrames = 44100u * 600u;
}  // namespace

AudioBuffer::AudioBuffer(const AudioFormat& format, std::size_t frames)
    : m_format(format),
      m_frameLength(frames),
      m_channels(static_cast<std::size_t>(format.channelCount), std::vector<float>(frames, 0.0f)) {}

std::shared_ptr<AudioBuffer> AudioBuffer::create(const AudioFormat& format,
                                                 std::size_t frameCapacity) {
    if (format.channelCount <= 0 || format.channelCount > 8 || frameCapacity > kMaxFrames) {
        return nullptr;
    }
    try {
        return std::make_shared<AudioBuffer>(format, frameCapacity);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace zorv::audio
