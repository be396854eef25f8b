// The TorchScript runner, built as a module of its own: libtorch and its hundreds of
// libraries are loaded only when a model is first used, never at program start.
#include <torch/script.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "listening/log_mel_front_end.h"
#include "listening/torch_transcription_backend.h"

namespace zorv::audio {

namespace {

// Two-way table between pieces and token ids. Ids that the file skips keep an empty piece, which
// adds nothing to the text.
struct Vocabulary {
    std::vector<std::string> pieces;  // by token id
    std::int64_t startOfTranscript = -1;
    std::int64_t endOfText = -1;
    std::unordered_map<std::string, std::int64_t> ids;
};

// vocab.json: an object from each piece to its id; ids must be unique and below 2^24.
Vocabulary readVocabulary(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("vocabulary unreadable");
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, true);
    if (!document.is_object() || document.empty())
        throw std::runtime_error("vocabulary is not an object");
    Vocabulary vocabulary;
    // The ids index a vector, so the largest one decides its size; the bound keeps a single huge
    // id from forcing an enormous allocation.
    constexpr std::int64_t kMaxId = 1 << 24;
    for (const auto& [piece, id] : document.items()) {
        if (!id.is_number_integer()) throw std::runtime_error("vocabulary id is not an integer");
        const auto value = id.get<std::int64_t>();
        if (value < 0 || value >= kMaxId) throw std::runtime_error("vocabulary id out of range");
        if (static_cast<std::size_t>(value) >= vocabulary.pieces.size())
            vocabulary.pieces.resize(value + 1);
        // A non-empty slot means that another piece already claimed this id; without the check the
        // later piece would silently replace it.
        if (!vocabulary.ids.emplace(piece, value).second || !vocabulary.pieces[value].empty()) {
            throw std::runtime_error("vocabulary id used twice");
        }
        vocabulary.pieces[value] = piece;
    }
    // Both markers are required at load time, since decoding starts with one and ends on the
    // other.
    auto special = [&](const char* name) {
        const auto found = vocabulary.ids.find(name);
        if (found == vocabulary.ids.end())
            throw std::runtime_error(std::string("vocabulary lacks ") + name);
        return found->second;
    };
    vocabulary.startOfTranscript = special(transcription_tokens::kStartOfTranscript);
    vocabulary.endOfText = special(transcription_tokens::kEndOfText);
    return vocabulary;
}

bool isSpecialPiece(const std::string& piece) {
    // The length check keeps the two marks from sharing a bar: "<|>" starts with "<|" and ends
    // with "|>" but has only three characters.
    return piece.size() >= 4 && piece.starts_with("<|") && piece.ends_with("|>");
}

// Turns token ids into text by concatenating their pieces, with each boundary mark replaced by a
// space. A piece made of the mark and "the" becomes " the", so a leading space can remain in the
// result.
std::string joinPieces(const Vocabulary& vocabulary, const std::vector<std::int64_t>& tokens,
                       bool verbatim) {
    std::string text;
    const std::string boundary = transcription_tokens::kWordBoundary;
    for (const std::int64_t token : tokens) {
        // The decoder's output width need not match the vocabulary, so an id without a piece is
        // skipped rather than read out of bounds.
        if (token < 0 || static_cast<std::size_t>(token) >= vocabulary.pieces.size()) continue;
        const std::string& piece = vocabulary.pieces[token];
        if (!verbatim && isSpecialPiece(piece)) continue;
        std::size_t at = 0;
        // After each mark the search resumes past all its bytes, since the mark is several bytes
        // long in UTF-8; the append below the loop adds what follows the last mark.
        for (std::size_t found; (found = piece.find(boundary, at)) != std::string::npos;
             at = found + boundary.size()) {
            text.append(piece, at, found - at);
            text.push_back(' ');
        }
        text.append(piece, at, std::string::npos);
    }
    return text;
}

// Holds both networks and the vocabulary for as long as the model lives, so repeated
// transcriptions reuse them. Anything that fails to load throws from the constructor, and no
// half-loaded model exists.
class TorchTranscriptionModel : public ITranscriptionModel {
public:
    explicit TorchTranscriptionModel(const std::filesystem::path& folder)
        : m_encoder(torch::jit::load((folder / transcription_model_files::kEncoder).string(),
                                     torch::kCPU)),
          m_decoder(torch::jit::load((folder / transcription_model_files::kDecoder).string(),
                                     torch::kCPU)),
          m_vocabulary(readVocabulary(folder / transcription_model_files::kVocabulary)) {
        // Evaluation mode switches off training behaviour such as dropout, which would make
        // results vary between runs.
        m_encoder.eval();
        m_decoder.eval();
    }

    std::string transcribe(const std::vector<float>& samples,
                           const TranscriptionOptions& options) override {
        try {
            return run(samples, options);
        } catch (const std::exception& error) {
            // Only the standard type crosses the module boundary.
            throw std::runtime_error(error.what());
        }
    }

private:
    // Encodes the audio once, then extends the token sequence greedily, one decoder pass per
    // token, until the end token or the limit in the options.
    std::string run(const std::vector<float>& samples, const TranscriptionOptions& options) {
        // Turns off gradient tracking for this scope, which saves memory and time in the repeated
        // passes.
        c10::InferenceMode inference;
        const LogMelFeatures features = m_frontEnd.features(samples);
        // from_blob only borrows the feature memory, so the clone gives the tensor storage of its
        // own. The leading 1 is the batch dimension.
        torch::Tensor input = torch::from_blob(const_cast<float*>(features.values.data()),
                                               {1, static_cast<std::int64_t>(features.bands),
                                                static_cast<std::int64_t>(features.frames)},
                                               torch::kFloat32)
                                  .clone();
        torch::Tensor encoded = m_encoder.forward({input}).toTensor();

        std::vector<std::int64_t> prompt{m_vocabulary.startOfTranscript};
        if (!options.language.empty()) {
            // A language without a token in the vocabulary is not an error: the prompt then holds
            // the start token alone, as if no language had been asked for.
            const auto found = m_vocabulary.ids.find("<|" + options.language + "|>");
            if (found != m_vocabulary.ids.end()) prompt.push_back(found->second);
        }
        std::vector<std::int64_t> generated;
        // No decoder state is kept between steps, so the whole sequence is fed again each time and
        // the cost per step grows with its length. With a language token in the prompt, the third
        // step sends 2 + 2 = 4 tokens.
        for (std::size_t step = 0; step < options.maxNewTokens; ++step) {
            std::vector<std::int64_t> sequence = prompt;
            sequence.insert(sequence.end(), generated.begin(), generated.end());
            torch::Tensor tokens = torch::tensor(sequence, torch::kInt64)
                                       .reshape({1, static_cast<std::int64_t>(sequence.size())});
            torch::Tensor logits = m_decoder.forward({tokens, encoded}).toTensor();
            // The indexing below relies on one batch and one row of scores per input token, so any
            // other shape is rejected first.
            if (logits.dim() != 3 || logits.size(0) != 1 || logits.size(1) != tokens.size(1)) {
                throw std::runtime_error("decoder output has an unexpected shape");
            }
            // The last row scores the token that follows the sequence: for 4 tokens that is row 3.
            // The highest score wins, without sampling.
            const std::int64_t next = logits[0][logits.size(1) - 1].argmax().item<std::int64_t>();
            // The end token is left out of the output, so it does not show up in verbatim text
            // either.
            if (next == m_vocabulary.endOfText) break;
            generated.push_back(next);
        }
        return joinPieces(m_vocabulary, generated, options.verbatim);
    }

    torch::jit::Module m_encoder;
    torch::jit::Module m_decoder;
    Vocabulary m_vocabulary;
    LogMelFrontEnd m_frontEnd;
};

}  // namespace

}  // namespace zorv::audio

// The module's one entry: a loaded model, or null with the reason in `error`.
extern "C" __attribute__((visibility("default"))) zorv::audio::ITranscriptionModel*
zorvLoadTorchTranscriptionModel(const char* folder, std::string* error) {
    // Exceptions stop here and become a message, because the caller reaches this function through
    // a plain C symbol. The caller owns the returned model and deletes it through its virtual
    // destructor.
    try {
        return new zorv::audio::TorchTranscriptionModel(folder);
    } catch (const std::exception& failure) {
        if (error) *error = failure.what();
        return nullptr;
    }
}
