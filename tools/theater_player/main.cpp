// theater_player [--book sherlock|relativity] [--beats N] [--lang es|en] [--no-ambience]
// [--no-cues] Reads the first beats of a built-in classic aloud as the studio's theater does, with
// its ambience and cues, and exits when the run ends.
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "foley/foley_sound_engine.h"
#include "library/bundled_classics_catalog.h"
#include "output/pulse_audio_output.h"
#include "speech/espeak_speech_synthesizer.h"
#include "theater/multi_voice_theater_engine.h"

using namespace zorv;
using namespace zorv::audio;

namespace {

struct Options {
    std::string book = "sherlock";
    std::size_t beats = 4;
    AppLanguage language = AppLanguage::spanish;
    bool ambience = true;
    bool cues = true;
};

// Gives false on an unknown argument, a bad value, or an option such as --beats standing last with
// no value, which falls through to the final else. A repeated option keeps its last value.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--book" && hasValue) {
            options.book = argv[++i];
        } else if (arg == "--beats" && hasValue) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            // "12x" stops at the x and is refused by the first test; "0", "-3" and an empty
            // argument, which reads as 0, are refused by the second.
            if (*end != '\0' || value <= 0) return false;
            options.beats = static_cast<std::size_t>(value);
        } else if (arg == "--lang" && hasValue) {
            const std::string lang = argv[++i];
            if (lang != "es" && lang != "en") return false;
            options.language = lang == "en" ? AppLanguage::english : AppLanguage::spanish;
        } else if (arg == "--no-ambience") {
            options.ambience = false;
        } else if (arg == "--no-cues") {
            options.cues = false;
        } else {
            return false;
        }
    }
    // Checked once after the loop, so main can take every name other than "relativity" to be
    // "sherlock".
    return options.book == "sherlock" || options.book == "relativity";
}

// Opens an output just long enough to learn whether it starts, feeding it silence. The answer only
// picks the message main prints; the speech goes through an output of its own.
bool soundServerAnswers() {
    PulseAudioOutput probe("Zorvane theater player");
    const bool answers = probe.start([](float* left, float* right, std::size_t frames) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
    });
    probe.stop();
    return answers;
}

}  // namespace

int main(int argc, char** argv) {
    // Declared first so that it outlives the theater, whose signal is delivered through its event
    // loop.
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr
            << "usage: theater_player [--book sherlock|relativity] [--beats N] [--lang es|en] "
               "[--no-ambience] [--no-cues]\n";
        return 2;
    }
    BundledClassic classic = options.book == "relativity"
                                 ? BundledClassicsCatalog::relativityClassic()
                                 : BundledClassicsCatalog::sherlockClassic();
    // Only ever shortens: resizing a list of 6 beats to 10 would append 4 empty ones.
    if (classic.beats.size() > options.beats) classic.beats.resize(options.beats);

    std::cout << (soundServerAnswers() ? "output: sound server\n"
                                       : "output: none found, playing silently in real time\n");
    // Shared with the theater so that the cue count can still be read here after the run.
    auto foley = std::make_shared<FoleySoundEngine>();
    MultiVoiceTheaterEngine theater(
        foley, std::make_shared<AppleLocalNeuralTTSAdapter>(),
        std::make_unique<EspeakSpeechSynthesizer>(std::make_unique<AutoAudioOutput>()));
    // Taken before the start, so the printed times include the time the theater needs to begin.
    const auto started = std::chrono::steady_clock::now();
    const AppLanguage language = options.language;
    // The callback captures locals of main by reference; they stay valid because main does not
    // return until the event loop has ended and the theater is stopped.
    theater.startTheater(
        classic.book, classic.beats, std::nullopt, language, options.ambience, options.cues,
        [&](const SceneBeat& beat) {
            const double at =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::printf("%6.2f s  p.%lld  %s: %s\n", at, static_cast<long long>(beat.pageIndex),
                        beat.speakerName.c_str(),
                        (language == AppLanguage::english ? beat.textEN : beat.textES).c_str());
            // Standard output is fully buffered when piped, so without this the lines would arrive
            // late, in blocks.
            std::fflush(stdout);
        });
    // With nothing playing, no later change would end the event loop, so the program leaves before
    // entering it.
    if (!theater.isPlaying()) {
        std::cerr << "theater_player: the book has no beats\n";
        return 1;
    }
    // Subscribed after the start, whose own stop also announces "not playing".
    QObject::connect(
        &theater, &MultiVoiceTheaterEngine::isPlayingChanged, &app,
        [](bool playing) {
            // Queued, this runs in app's thread once exec is turning; a direct quit before exec
            // would have no effect and the program would hang.
            if (!playing) QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    const int status = QCoreApplication::exec();
    const double total =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("run ended after %.2f s; cues fired: %lld\n", total,
                static_cast<long long>(foley->triggeredCueCount()));
    theater.stop();
    return status;
}
