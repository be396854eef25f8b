/*
 * Runs the Torch transcription path on tiny TorchScript models made during the test, so the exact
 * text is known in advance. writeModel saves an encoder, a decoder and a vocabulary into a
 * temporary folder, and the backend loads them from there. The decoder ignores the sound's content
 * and follows a table of token pairs, so the tests check the decoding loop, the vocabulary and the
 * plumbing, not recognition. The last test drives the same model through the whole engine, from
 * pushed audio to the final text.
 */
#include <gtest/gtest.h>
#include <torch/script.h>

#include <optional>
#include <string>
#include <vector>

#include "listening/local_voice_ear_engine.h"
#include "listening/scripted_audio_input.h"
#include "listening/torch_transcription_backend.h"
#include "voice_test_support.h"

namespace zorv::audio {
namespace {

using voice_test::TemporaryFolder;

// Token ids of the tiny vocabulary.
enum Token : std::int64_t {
    // The values count up from 0 and must match the ids in kVocabulary. kVocabularySize is then 6,
    // the side of the decoder's square table.
    endOfText,
    startOfTranscript,
    hello,
    world,
    english,
    bang,
    kVocabularySize
};

const char* const kVocabulary =
    R"({"<|endoftext|>": 0, "<|startoftranscript|>": 1, "\u2581hello": 2, "\u2581world": 3, "<|en|>": 4, "!": 5})";

// An encoder that checks the front end's layout and projects each frame to 8 values.
void saveEncoder(const std::filesystem::path& path) {
    torch::jit::Module encoder("TinyEncoder");
    // The random weights do not affect the result, because the decoder multiplies the encoder's
    // output by zero. `false` marks the parameter as needing no gradient.
    encoder.register_parameter("projection", torch::randn({128, 8}), false);
    // Features arrive as (1, 128, frames). The transpose makes that (1, frames, 128), and the
    // product with the 128 by 8 projection gives (1, frames, 8), the last size the decoder
    // asserts.
    encoder.define(R"(
def forward(self, features: Tensor) -> Tensor:
    assert features.dim() == 3 and features.size(0) == 1 and features.size(1) == 128
    return torch.matmul(features.transpose(1, 2), self.projection)
)");
    encoder.save(path.string());
}

// A decoder whose next token follows from the previous one through a table, so the
// greedy loop must feed each chosen token back; it also insists on the encoder's output.
void saveDecoder(const std::filesystem::path& path,
                 const std::vector<std::pair<Token, Token>>& transitions) {
    torch::Tensor table = torch::zeros({kVocabularySize, kVocabularySize});
    // Every token leads to endOfText unless a transition says otherwise. A listed pair clears that
    // score and gives its target 10, the highest in the row. Give each `from` once: two targets
    // would tie at 10.
    for (std::int64_t from = 0; from < kVocabularySize; ++from) table[from][endOfText] = 1.0;
    for (const auto& [from, to] : transitions) {
        table[from][endOfText] = 0.0;
        table[from][to] = 10.0;
    }
    torch::jit::Module decoder("TinyDecoder");
    decoder.register_buffer("logit_table", table);
    // Indexing with the tokens yields one row of scores per token. Adding zero times the encoder's
    // mean leaves finite scores unchanged, yet makes the decoder use the encoder's output.
    decoder.define(R"(
def forward(self, tokens: Tensor, encoded: Tensor) -> Tensor:
    assert encoded.dim() == 3 and encoded.size(2) == 8
    return self.logit_table[tokens] + 0.0 * encoded.mean()
)");
    decoder.save(path.string());
}

// bang has no pair of its own, so its row selects endOfText and the chain stops there.
const std::vector<std::pair<Token, Token>> kHelloWorld = {
    {startOfTranscript, hello}, {hello, world}, {world, english}, {english, bang}};

void writeModel(const TemporaryFolder& folder,
                const std::vector<std::pair<Token, Token>>& transitions,
                const std::string& vocabulary = kVocabulary) {
    saveEncoder(folder.path() / transcription_model_files::kEncoder);
    saveDecoder(folder.path() / transcription_model_files::kDecoder, transitions);
    folder.write(transcription_model_files::kVocabulary, vocabulary);
}

// 16000 samples of a sine with amplitude 0.3. A step of 0.2 radians per sample makes about 509
// full waves.
std::vector<float> oneSecond() {
    std::vector<float> samples(16000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(float(i) * 0.2f);
    return samples;
}

TEST(VoiceTorchTranscription, DecodesGreedilyThroughTheVocabulary) {
    // The first two cases differ in `verbatim` alone, which keeps "<|en|>" in the text. In the
    // third, hello leads back to itself and never reaches the end token, so the limit of 3 stops
    // it. With no transitions the start token leads straight to the end, and the text is empty.
    const struct Case {
        std::vector<std::pair<Token, Token>> transitions;
        TranscriptionOptions options;
        std::string text;
    } cases[] = {
        {kHelloWorld, {}, " hello world!"},  // the language tag is left out of the clean text
        {kHelloWorld, {.verbatim = true}, " hello world<|en|>!"},
        {{{startOfTranscript, hello}, {hello, hello}}, {.maxNewTokens = 3}, " hello hello hello"},
        {{}, {}, ""},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        writeModel(folder, c.transitions);
        TorchTranscriptionBackend backend;
        auto model = backend.loadModel(folder.path());
        EXPECT_EQ(model->transcribe(oneSecond(), c.options), c.text);
    }
}

TEST(VoiceTorchTranscription, RefusesBrokenModelFiles) {
    // The first five cases pair sound models with a bad vocabulary and the last does the reverse,
    // so each case has a single cause for the throw.
    const struct Case {
        const char* name;
        std::string vocabulary;
        bool garbageEncoder;
    } cases[] = {
        {"vocabulary not JSON", "{\"<|endoftext|>\": 0", false},
        {"vocabulary not an object", "[\"<|endoftext|>\"]", false},
        {"no start token", R"({"<|endoftext|>": 0, "a": 1})", false},
        {"negative id", R"({"<|endoftext|>": 0, "<|startoftranscript|>": -1})", false},
        {"id used twice", R"({"<|endoftext|>": 0, "<|startoftranscript|>": 0})", false},
        {"encoder not TorchScript", kVocabulary, true},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        writeModel(folder, kHelloWorld, c.vocabulary);
        // Must follow writeModel, which would otherwise put a valid encoder over the garbage.
        if (c.garbageEncoder) folder.write(transcription_model_files::kEncoder, "not a model");
        TorchTranscriptionBackend backend;
        EXPECT_ANY_THROW(backend.loadModel(folder.path())) << c.name;
    }
}

TEST(VoiceTorchTranscription, SpokenQuestionIsTranscribedEndToEnd) {
    voice_test::ensureApplication();
    TemporaryFolder folder;
    writeModel(folder, kHelloWorld);
    auto input = std::make_unique<ScriptedAudioInput>(AudioInputFormat{48000.0, 2});
    // The pointer is taken before ownership moves into the engine; the test needs it to push audio
    // and may use it while the engine keeps the input alive.
    ScriptedAudioInput* scripted = input.get();
    LocalVoiceEarEngine::Services services;
    // Permission is already granted, so the engine can be listening as soon as the start call
    // returns.
    services.authoriser =
        std::make_shared<MicrophoneAuthoriser>(MicrophonePermissionStatus::authorized);
    services.input = std::move(input);
    services.transcriptionBackend = makeDefaultTranscriptionBackend();
    services.modelFolder = folder.path();
    LocalVoiceEarEngine engine(std::move(services));
    EXPECT_EQ(engine.backendStatus(), VoiceEarBackendStatus::neuralEngineCached);

    engine.requestMicrophoneAndStart(AppLanguage::english, {});
    ASSERT_TRUE(engine.isListening());
    // Eight blocks of 4096 interleaved values are 16384 stereo frames, about a third of a second
    // at 48000 Hz.
    for (int block = 0; block < 8; ++block)
        ASSERT_TRUE(scripted->pushInterleaved(std::vector<float>(4096, 0.2f)));
    // Declared outside the callback, which captures it by reference and fills it later. It is
    // still empty while the status note says that processing goes on.
    std::optional<std::string> question;
    engine.stopAndTranscribe(AppLanguage::english,
                             [&](const std::string& text) { question = text; });
    EXPECT_EQ(engine.statusNote(), "Processing your voice locally…");
    // The result is delivered through the main queue, so the test must run that queue; simply
    // blocking here would keep the callback from running.
    ASSERT_TRUE(voice_test::runMainQueueUntil([&] { return question.has_value(); }));
    // The backend's text for this chain starts with a space, " hello world!"; the engine delivers
    // it without one.
    EXPECT_EQ(*question, "hello world!");
    EXPECT_EQ(engine.liveTranscript(), "hello world!");
    EXPECT_EQ(engine.statusNote(), "");
    EXPECT_TRUE(engine.hasLoadedCohereModels());
}

}  // namespace
}  // namespace zorv::audio
