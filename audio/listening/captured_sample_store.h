#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "listening/iAudioInput.h"
#include "listening/iSpeechRecognizer.h"

namespace zorv::audio {

// The decimation step that brings an input rate close to 16 kHz: rate / 16,000 rounded
// half away from zero, at least 1.
std::size_t captureStride(double inputSampleRate);

// Channel 0 of the block at positions 0, stride, 2·stride, … (no filtering); empty when
// the block carries no float samples.
std::vector<float> decimateChannelZero(const AudioInputBuffer& buffer, std::size_t stride);

// The samples captured since listening started and the live recognition request they
// are also fed to, shared under one lock between the input thread and the main thread.
class CapturedSampleStore {
public:
    // Appends stop once the store holds this many; a block arriving just below still goes in whole.
    static constexpr std::size_t kSampleCap = 400'000;

    // Empties the store; its storage is kept for the next capture.
    void clear();
    // Appends the whole chunk unless the cap has been reached.
    void append(const std::vector<float>& chunk);
    // Hands over every sample and leaves the store empty.
    std::vector<float> takeAll();
    std::size_t size() const;
    std::size_t capacity() const;

    void setRequest(std::shared_ptr<ISpeechRecognitionSession> request);
    std::shared_ptr<ISpeechRecognitionSession> request() const;
    std::shared_ptr<ISpeechRecognitionSession> takeRequest();

private:
    mutable std::mutex m_lock;
    std::vector<float> m_samples;
    std::shared_ptr<ISpeechRecognitionSession> m_request;
};

}  // namespace zorv::audio
