#pragma once

#include <filesystem>
#include <memory>

#include "listening/transcription_pipeline.h"

namespace zorv::audio {

// Runs the transcription model as TorchScript on the CPU: the encoder and decoder files
// of the model folder and its vocabulary, decoded greedily. Only present when the
// program is built with libtorch; the README describes the files' interface.
class TorchTranscriptionBackend : public ITranscriptionBackend {
public:
    // Whether this build carries libtorch at all.
    static bool isAvailable();
    std::unique_ptr<ITranscriptionModel> loadModel(const std::filesystem::path& folder) override;
};

// Special tokens of the vocabulary.
namespace transcription_tokens {
inline constexpr const char* kStartOfTranscript = "<|startoftranscript|>";
inline constexpr const char* kEndOfText = "<|endoftext|>";
// Word boundary mark of the pieces (U+2581), read as a space.
inline constexpr const char* kWordBoundary = "\xE2\x96\x81";
}  // namespace transcription_tokens

}  // namespace zorv::audio
