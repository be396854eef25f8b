// Audio theater figures: synthesis of the ten buffers, espeak-ng's real-time factor,
// the delay from starting the theater to its first sound, and the mixer's share of a core.
// Each figure is the median of several runs, set against its goal.
#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_engine.h"
#include "foley/foley_sound_engine.h"
#include "output/clock_audio_output.h"
#include "output/pulled_audio_output.h"
#include "speech/espeak_runtime.h"
#include "speech/espeak_speech_synthesizer.h"
#include "synthesis/sound_synthesis.h"
#include "theater/multi_voice_theater_engine.h"

using namespace zorv;
using namespace zorv::audio;
using Clock = std::chrono::steady_clock;

namespace {

// Runs four independent measurements in turn and prints them as one table once all have finished.
// Each measuring function repeats its work, collects one figure per run and hands the list to
// median, which sorts its own copy and takes the element at size / 2, so the list must not be
// empty. Synthesis and mixing are timed as plain calls on the calling thread, while the
// first-sound figure is stamped by a callback on the audio output. Goals only enter the printed
// ratio; the exit code does not depend on them.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millisecondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One run covers the whole set of soundscapes and cues, so the result is the total for all
// buffers, not a time per buffer. The buffers are discarded.
double synthesisMs() {
    std::vector<double> runs;
    for (int run = 0; run < 7; ++run) {
        runs.push_back(millisecondsOf([] {
            for (auto soundscape : allCases<AmbientSoundscape>())
                synthesizeAmbientBuffer(soundscape, AudioFormat{});
            for (auto cue : allCases<FoleyCue>()) synthesizeFoleyBuffer(cue, AudioFormat{});
        }));
    }
    return median(runs);
}

// Returns synthesis time divided by the length of the speech produced, so values below 1 are
// faster than playback. Both the voice listing and the synthesis go through runtime.call.
double espeakRealTimeFactor(const std::string& voiceLanguage, const std::string& text) {
    auto& runtime = EspeakRuntime::instance();
    std::string voiceName;
    for (const auto& voice : runtime.call([&] { return runtime.listVoices(); })) {
        // The last voice with an exactly equal language code wins; with no match the name stays
        // empty.
        if (voice.language == voiceLanguage) voiceName = voice.name;
    }
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        std::size_t samples = 0;
        const double ms = millisecondsOf([&] {
            runtime.call([&] {
                // The sample callback only adds up counts, so no audio is stored or played. The
                // count starts at zero in each run.
                runtime.synthesize(
                    {text, voiceName, 175, 50}, [] { return false; },
                    [&](const std::int16_t*, std::size_t count) { samples += count; });
                return 0;
            });
        });
        // For example, 50 ms spent on 110250 samples at 22050 Hz is 0.05 s over 5 s, a factor of
        // 0.01.
        runs.push_back((ms / 1000.0) / (static_cast<double>(samples) / runtime.sampleRate()));
    }
    return median(runs);
}

double firstSoundMs(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Zero means that no sound has been heard yet. The flag is atomic because the waiting loop
    // below only sleeps, so the observer has to run on another thread.
    std::atomic<long long> firstSoundNs{0};
    auto observer = [&](const float* left, const float*, std::size_t frames) {
        if (firstSoundNs != 0) return;
        for (std::size_t i = 0; i < frames; ++i) {
            // Only the left channel is examined, and samples up to 0.001 in magnitude count as
            // silence. The stamp is the moment the block is observed, without adding the sample's
            // offset inside it.
            if (std::fabs(left[i]) > 0.001f) {
                firstSoundNs = Clock::now().time_since_epoch().count();
                return;
            }
        }
    };
    // Nothing here pulls this output, so the sound that ends the wait comes from the speech
    // synthesizer's clocked output, the one given the observer.
    auto foley = std::make_shared<FoleySoundEngine>(std::make_unique<PulledAudioOutput>());
    MultiVoiceTheaterEngine theater(foley, std::make_shared<AppleLocalNeuralTTSAdapter>(),
                                    std::make_unique<EspeakSpeechSynthesizer>(
                                        std::make_unique<ClockAudioOutput>(44100.0, observer)));
    BookRecord book{};
    book.cast = {CharacterVoiceProfile{"n", "Narrador", SpeakerRole::narrator, "#2B8AFF", 1.0f,
                                       1.0f, "", "", "", ""}};
    SceneBeat beat{};
    beat.id = "b1";
    beat.speakerName = "Narrador";
    beat.textES =
        "Era una noche fría y húmeda de noviembre, y la niebla amarilla se pegaba a los cristales "
        "mientras Holmes, inclinado sobre la chimenea, examinaba en silencio la carta que acababa "
        "de llegar.";
    // Voices are loaded before any run starts, which keeps their loading out of the measured
    // delay. Events are processed until at least one voice is available.
    theater.preloadVoicesAsync();
    while (theater.availableLocalVoiceCount() == 0) QCoreApplication::processEvents();
    std::vector<double> runs;
    for (int run = 0; run < 7; ++run) {
        // Cleared before the start so that the observer, which ignores blocks once a stamp is set,
        // can record again.
        firstSoundNs = 0;
        const auto start = Clock::now();
        theater.startTheater(book, {beat}, std::nullopt, AppLanguage::spanish, false, false, {});
        while (firstSoundNs == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Both ends come from the same steady clock, and dividing by 1e6 takes its ticks as
        // nanoseconds: 12500000 becomes 12.5 ms. The polling sleep adds nothing, since the
        // observer took the stamp.
        runs.push_back(static_cast<double>(firstSoundNs - start.time_since_epoch().count()) / 1e6);
        theater.stop();
    }
    return median(runs);
}

double mixerCorePercent() {
    auto pulled = std::make_unique<PulledAudioOutput>();
    // The reference is taken before the move because the pointer is null afterwards. It is usable
    // while the engine keeps the output alive.
    PulledAudioOutput& output = *pulled;
    AudioEngine engine(std::move(pulled));
    std::vector<std::shared_ptr<PlayerNode>> nodes;
    for (int i = 0; i < 4; ++i) nodes.push_back(engine.attachPlayerNode());
    nodes[0]->scheduleBuffer(synthesizeAmbientBuffer(AmbientSoundscape::nightRain, AudioFormat{}),
                             true);
    nodes[1]->scheduleBuffer(
        synthesizeAmbientBuffer(AmbientSoundscape::studyFireplace, AudioFormat{}), true);
    nodes[2]->scheduleBuffer(synthesizeFoleyBuffer(FoleyCue::distantThunder, AudioFormat{}), true);
    nodes[3]->scheduleBuffer(synthesizeFoleyBuffer(FoleyCue::steamWhistle, AudioFormat{}), true);
    for (auto& node : nodes) node->play();
    engine.start();
    constexpr int kSeconds = 20;
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        const double ms = millisecondsOf([&] {
            // 2000 blocks of 441 frames make 882000 frames, which is 20 seconds at 44.1 kHz,
            // pulled without waiting for real time.
            for (int block = 0; block < kSeconds * 100; ++block) output.pull(441);
        });
        // 200 ms of work for 20000 ms of audio gives 1 percent.
        runs.push_back(ms / (kSeconds * 1000.0) * 100.0);
    }
    return median(runs);
}

// A ratio of at most 1 means the goal is met in either direction: 25 ms against a goal of 50 gives
// 0.5, and the division is turned round when higher is better.
void row(const char* what, double ours, const char* unit, double goal, bool lowerIsBetter = true) {
    std::printf("| %-44s | %10.4f %-3s | %10.4f %-3s | %6.3f |\n", what, ours, unit, goal, unit,
                lowerIsBetter ? ours / goal : goal / ours);
}

}  // namespace

int main(int argc, char** argv) {
    const double synthesis = synthesisMs();
    const double rtfSpanish = espeakRealTimeFactor(
        "es",
        "La niebla cubría el andén cuando el tren de las nueve entró por fin en la estación.");
    const double rtfEnglish = espeakRealTimeFactor(
        "en-us", "The fog covered the platform when the nine o'clock train at last pulled in.");
    const double firstSound = firstSoundMs(argc, argv);
    const double mixer = mixerCorePercent();
    std::printf("| %-44s | %14s | %14s | %6s |\n", "measured (median)", "ours", "goal", "ratio");
    // The dashes match the cells plus one space on each side: 44 + 2, 14 + 2 and 6 + 2.
    std::printf("|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(16, '-').c_str(),
                std::string(16, '-').c_str(), std::string(8, '-').c_str());
    row("synthesis of the ten buffers", synthesis, "ms", 50.0);
    row("espeak-ng real-time factor, Spanish", rtfSpanish, "x", 1.0);
    row("espeak-ng real-time factor, English", rtfEnglish, "x", 1.0);
    row("startTheater to first non-silent sample", firstSound, "ms", 60.0);
    row("mixer, 4 nodes at 44.1 kHz, share of a core", mixer, "%", 2.0);
    return 0;
}
