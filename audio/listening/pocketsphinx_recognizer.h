#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "listening/iSpeechRecognizer.h"

namespace zorv::audio {

// Live recognition with pocketsphinx and its US English model. Debian ships no Spanish
// model, so "es-ES" (and any other locale) has no recogniser. Each session decodes on a
// worker thread of its own: the audio thread only queues copies of channel 0. The
// recogniser's destruction cancels its sessions and waits for their threads.
class PocketsphinxRecognizer : public ISpeechRecognizer {
public:
    // Where Debian's pocketsphinx-en-us puts the model.
    static std::filesystem::path defaultModelFolder();

    explicit PocketsphinxRecognizer(std::filesystem::path modelFolder = defaultModelFolder());
    ~PocketsphinxRecognizer() override;
    PocketsphinxRecognizer(const PocketsphinxRecognizer&) = delete;
    PocketsphinxRecognizer& operator=(const PocketsphinxRecognizer&) = delete;

    // Linux has no speech-recognition permission: the recogniser is always allowed.
    bool isAuthorized() const override { return true; }
    std::unique_ptr<ISpeechRecognitionSession> startSession(
        std::string_view localeIdentifier, double inputSampleRate,
        RecognitionResultHandler handler) override;

    // Whether the model's files are installed.
    bool hasEnglishModel() const;

    // Loaded decoders waiting for the next session (at most one).
    std::size_t idleDecoderCount() const;

    struct DecoderCache;

private:
    struct DecodingThreads;

    std::filesystem::path m_modelFolder;
    std::shared_ptr<DecoderCache> m_decoderCache;
    std::unique_ptr<DecodingThreads> m_decodingThreads;
};

}  // namespace zorv::audio
