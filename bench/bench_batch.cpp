// The batch modes: one 1920×1080 studio frame, the ten screenshots, and the four clips
// against ffmpeg alone encoding the very same raw frames from files with the same
// arguments (run one after the other in this program), which shows whether rendering
// overlaps encoding or adds to it.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch_job.h"
#include "clip_frames.h"
#include "ffmpeg_pipe_writer.h"
#include "offscreen_render.h"
#include "region_context.h"
#include "render_affinity.h"
#include "shot_views.h"
#include "studio_script.h"
#include "studio_style.h"
#include "veyra_clip_scripts.h"

using namespace zorv;
using namespace zorv::batch;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// All three run counts are odd, so median() lands on a true middle sample: index 15 of 31 frames,
// index 1 of 3 runs.
constexpr int kFrameSamples = 31;
constexpr int kShotRuns = 3;
constexpr int kClipRuns = 3;
// The limits are only printed beside the results for the reader to compare; missing one does not
// change the exit status.
constexpr double kFrameLimitMs = 25.0;
constexpr double kShotsLimitS = 3.0;
constexpr double kClipsLimitRatio = 1.3;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Takes a copy, so sorting leaves the caller's samples in run order. Needs at least one value; an
// even count would give the upper of the two middle ones.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A scratch folder standing in for the home and holding the outputs.
struct Scratch {
    Scratch() {
        // mkdtemp replaces the X's inside this string's own buffer, so afterwards it holds the
        // real folder name. On failure `path` stays empty.
        std::string pattern = (fs::temp_directory_path() / "zorv-bench-batch-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Both message streams go to `sink`, which keeps job output out of the printed table. The job
// holds only a pointer, so the sink must outlive it.
BatchJob quietJob(const fs::path& home, std::ostream& sink) {
    BatchJob job;
    job.services.home = home;
    job.out = &sink;
    job.err = &sink;
    return job;
}

double frameMedianMs(const fs::path& home) {
    StudioServices services;
    services.home = home;
    ZorvaneViewModel vm(std::make_unique<ZorvaneIndex>(std::nullopt), true, false, services);
    StudioScript script(vm);
    script.run(clipJobSetup());
    script.run(relativityClip().setup);
    auto view = makeStudioView(vm);
    widgets::hostOffscreen(*view, widgets::kFrameLayoutSize);
    FrameBytes frame;
    std::vector<double> samples;
    for (int i = 0; i < kFrameSamples; ++i) {
        // Samples positions 0, 5, 10 up to 150, so the median covers a stretch of the clip instead
        // of one repeated picture.
        const Clip4Params p = clip4Params(i * 5);
        vm.setCanvasSolarMass(p.solarMass);
        vm.setCanvasTrainVelocity(p.trainVelocity);
        // The clock starts after the setters, so what they do while being called is not counted,
        // only the rendering into the reused `frame`.
        const auto start = Clock::now();
        renderStudioFrame(*view, frame);
        samples.push_back(seconds(Clock::now() - start) * 1000.0);
    }
    return median(samples);
}

// A stand-in encoder that keeps the raw stream: <clip>.raw beside each clip. It is
// handed the clip's temporary name, ".<clip>.partial-XXXXXX.mp4", and leaves no MP4, so
// that job counts no clip.
fs::path writeRecorder(const fs::path& dir) {
    const fs::path script = dir / "record-raw";
    // The empty loop leaves `last` at the final argument, the output path. For
    // /c/.a.mp4.partial-X1.mp4 the name loses its folder, its leading dot and everything from
    // ".partial-", giving a.mp4, and stdin is saved as /c/a.mp4.raw. The temporary stream closes
    // at the end of this statement, so the script is complete before it can be run.
    std::ofstream(script) << "#!/bin/sh\nfor last; do :; done\nname=${last##*/}\n"
                             "name=${name#.}\nname=${name%%.partial-*}\n"
                             "exec cat > \"${last%/*}/$name.raw\"\n";
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

// Blocks until the encoder ends and returns its exit code, or -1 if a signal ended it. Callers
// need only test for non-zero.
int runEncoder(const std::string& encoder, const fs::path& raw, const fs::path& output) {
    // With every core, as the batch modes give their encoder.
    UnpinnedScope unpinned;
    std::vector<std::string> args =
        FFmpegPipeWriter::encoderArguments(output.string(), kClipWidth, kClipHeight, kClipFps);
    // Same arguments, the input read from the file instead of the pipe.
    std::replace(args.begin(), args.end(), std::string("pipe:0"), raw.string());
    // These pointers borrow the text of `encoder` and `args`, so they are taken after the
    // replacement above, and `args` must not change until the child has started. execv needs the
    // closing null.
    std::vector<char*> argv{const_cast<char*>(encoder.c_str())};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    // The child leaves through _exit when execv fails, so it never runs the parent's exit handlers
    // or destructors. The parent then sees 127.
    if (pid == 0) {
        ::freopen("/dev/null", "w", stdout);
        ::freopen("/dev/null", "w", stderr);
        ::execv(encoder.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void row(const char* what, const std::string& ours, const std::string& peer,
         const std::string& ratio, const std::string& limit) {
    std::printf("| %-56s | %12s | %12s | %7s | %-14s |\n", what, ours.c_str(), peer.c_str(),
                ratio.c_str(), limit.c_str());
}

std::string fixed(double v, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the program run without a display. The program's own arguments
    // are not passed on to Qt.
    std::vector<char*> qtArgv{argv[0], const_cast<char*>("-platform"),
                              const_cast<char*>("offscreen"), nullptr};
    // Counts the three arguments without the closing null. QApplication keeps references to the
    // count and the array, so both are declared before it and outlive it.
    int qtArgc = 3;
    // As the batch launch does.
    pinRenderingToOneCpu();
    QApplication app(qtArgc, qtArgv.data());
    widgets::applyStudioStyle(app);
    Scratch scratch;
    std::ostringstream sink;

    const double frameMs = frameMedianMs(scratch.path);

    std::vector<double> shotRuns;
    for (int run = 0; run < kShotRuns; ++run) {
        const auto start = Clock::now();
        captureEvidence(scratch.path / "shots", quietJob(scratch.path, sink));
        shotRuns.push_back(seconds(Clock::now() - start));
    }
    const double shotsS = median(shotRuns);

    const std::vector<std::string> candidates = FFmpegPipeWriter::defaultCandidates();
    // The first executable candidate wins; if none is, the last one stays and its runs count as
    // failures. The candidate list must not be empty.
    std::string encoder = candidates.back();
    for (const std::string& c : candidates)
        if (::access(c.c_str(), X_OK) == 0) {
            encoder = c;
            break;
        }
    // The raw frames once, then the job and the encoder alone in turns.
    const fs::path rawDir = scratch.path / "raw";
    BatchJob recording = quietJob(scratch.path, sink);
    // With the recorder as the only candidate, the clip job pipes its frames into the script,
    // leaving one raw file per clip in `rawDir`.
    recording.encoder.candidates = {writeRecorder(scratch.path).string()};
    renderVeyraClips(rawDir, recording);
    // These names must match the ones the recorder derives, since the peer runs open
    // `rawDir`/name.raw. The relativity clip is not in keyframeClips() and is added by hand.
    std::vector<std::string> names;
    for (const KeyframeClip& clip : keyframeClips()) names.push_back(clip.fileName);
    names.push_back(relativityClip().fileName);

    std::vector<double> ours, peers;
    // Both accumulate over the runs, so one failed run still shows in the table after later ones
    // succeed.
    int clipsStatus = 0, peerFailures = 0;
    for (int run = 0; run < kClipRuns; ++run) {
        const fs::path clips = scratch.path / "clips";
        auto start = Clock::now();
        clipsStatus |= renderVeyraClips(clips, quietJob(scratch.path, sink));
        ours.push_back(seconds(Clock::now() - start));
        start = Clock::now();
        // The peer encodes the clips one after another, and its time is the sum over all of them,
        // process starts included.
        for (const std::string& name : names)
            peerFailures +=
                runEncoder(encoder, rawDir / (name + ".raw"), scratch.path / ("peer-" + name)) != 0;
        peers.push_back(seconds(Clock::now() - start));
    }
    // Each side gets its own median, so the printed ratio is one of medians and the two may come
    // from different runs.
    const double oursS = median(ours);
    const double peerS = median(peers);

    std::printf("bench_batch (%s, encoder %s)\n",
                clipsStatus == 0 ? "4 clips written" : "CLIPS FAILED", encoder.c_str());
    row("what", "ours", "peer", "ratio", "limit");
    row("one 1920x1080 studio frame, median (ms)", fixed(frameMs, 1), "-", "-",
        "< " + fixed(kFrameLimitMs, 0) + " ms");
    row("ten screenshots, median of 3 (s)", fixed(shotsS, 2), "-", "-",
        "< " + fixed(kShotsLimitS, 0) + " s");
    // A "!" after the peer time warns that at least one encoder run failed, which makes the ratio
    // meaningless. Otherwise 13 s against 10 s prints 1.30, right at the limit.
    row("four clips vs ffmpeg on the raw frames, median of 3 (s)", fixed(oursS, 1),
        fixed(peerS, 1) + (peerFailures ? "!" : ""), fixed(oursS / peerS, 2),
        "<= " + fixed(kClipsLimitRatio, 1) + "x");
    return 0;
}
