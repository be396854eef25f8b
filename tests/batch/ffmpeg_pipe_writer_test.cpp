/*
 * Tests the path from frames to a finished clip at three levels: the writer that pipes bytes to an
 * encoder process, the queued stream, and the crossfade that plans the frames and moves the result
 * into place. Small fake encoders take the place of ffmpeg, each behaving or failing in one fixed
 * way. They leave records beside the clip, which the tests compare with what was sent. Those
 * records are read after the writer, stream or crossfade has finished, since the byte count is
 * written only once input ends.
 */
#include "ffmpeg_pipe_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "batch_test_support.h"
#include "crossfade_video.h"
#include "frame_stream.h"

namespace zorv::batch {
namespace {

using batchtest::encoderGone;
using batchtest::readLines;
using batchtest::readText;
using batchtest::TempDir;
using batchtest::temporaries;
using namespace std::chrono_literals;

// Four bytes for each RGBA pixel: 8,294,400 bytes a frame, the size the fake also derives from the
// "-s 1920x1080" argument.
constexpr std::size_t kFrameBytes = 1920 * 1080 * 4;

// With every byte equal, the fake's hash depends on `value` alone, so equal hashes mean equal
// frames and the tests can follow a frame by its number.
std::vector<std::uint8_t> frameOf(std::uint8_t value) {
    return std::vector<std::uint8_t>(kFrameBytes, value);
}

// Runs the test body with the current folder set to `dir`, and puts it back.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& dir)
        : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    // The current folder belongs to the whole process, so it must be restored even when an ASSERT
    // leaves the test early. Declared after the TempDir, this object is destroyed first, and the
    // process has left the folder before it is removed.
    ~CurrentFolder() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

TEST(FFmpegPipeWriter, PassesTheExactArgumentsAndEveryByte) {
    TempDir dir;
    const std::string output = (dir.path() / "clip.mp4").string();
    auto writer = FFmpegPipeWriter::start(output, 1920, 1080, 30, {ZORV_FAKE_ENCODER});
    ASSERT_TRUE(writer);
    const auto frame = frameOf(7);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(writer->writeFrame(frame.data(), frame.size()));
    // Ends the encoder's input and waits for its exit status. The fake writes ".bytes" only after
    // its input ends, so the checks of the records have to follow this call.
    EXPECT_EQ(writer->finish(), 0);

    const std::vector<std::string> expected{
        "-y",   "-f", "rawvideo", "-pix_fmt", "rgba",      "-s",         "1920x1080", "-r",
        "30",   "-i", "pipe:0",   "-an",      "-c:v",      "libx264",    "-preset",   "medium",
        "-crf", "19", "-pix_fmt", "yuv420p",  "-movflags", "+faststart", output};
    EXPECT_EQ(readLines(output + ".argv"), expected);
    EXPECT_EQ(readText(output + ".bytes"), std::to_string(3 * kFrameBytes) + "\n");
    EXPECT_FALSE(writer->writeFrame(frame.data(), frame.size())) << "written after finish";
}

TEST(FFmpegPipeWriter, GivesTheEncoderAnAbsolutePathForOptionLikeFolders) {
    TempDir dir;
    CurrentFolder cwd(dir.path());
    for (const char* folder : {"-x", "pipe:"}) {
        // Given as they stand, "-x/..." would look like an option to ffmpeg and "pipe:/..." like a
        // protocol. A path starting with "/" avoids both, and the "/./" shows that the path is
        // also normalised.
        std::filesystem::create_directory(dir.path() / folder);
        const std::string relative = std::string(folder) + "/./out.mp4";
        auto writer = FFmpegPipeWriter::start(relative, 16, 8, 30, {ZORV_FAKE_ENCODER});
        ASSERT_TRUE(writer);
        EXPECT_EQ(writer->finish(), 0);
        const std::string absolute = (dir.path() / folder / "out.mp4").string();
        const auto argv = readLines(absolute + ".argv");
        // 22 fixed arguments and the output make 23, so index 22 is the output and index 6 is the
        // size after "-s". The ASSERT guards the indexing below.
        ASSERT_EQ(argv.size(), 23u) << folder;
        EXPECT_EQ(argv[22], absolute);
        EXPECT_EQ(argv[6], "16x8");
    }
}

TEST(FFmpegPipeWriter, ChoosesTheFirstExecutableCandidate) {
    TempDir dir;
    const std::string missing = (dir.path() / "missing-ffmpeg").string();
    const std::string output = (dir.path() / "clip.mp4").string();
    // The recording fake comes before the dying one, so it must be the one started.
    auto writer = FFmpegPipeWriter::start(output, 1920, 1080, 30,
                                          {missing, ZORV_FAKE_ENCODER, ZORV_FAKE_ENCODER_DEAD});
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->executable(), ZORV_FAKE_ENCODER);
    EXPECT_EQ(writer->finish(), 0) << "finishing with no frames returns";
    EXPECT_EQ(readText(output + ".bytes"), "0\n");
}

TEST(FFmpegPipeWriter, GivesNoWriterWithoutAnExecutableCandidate) {
    TempDir dir;
    const std::string output = (dir.path() / "clip.mp4").string();
    // A folder and a plain file are not executables; the last is tried unchecked and fails.
    std::ofstream(dir.path() / "plain") << "#!/bin/sh\n";
    EXPECT_FALSE(FFmpegPipeWriter::start(output, 1920, 1080, 30,
                                         {dir.path().string(), (dir.path() / "plain").string()}));
    EXPECT_FALSE(FFmpegPipeWriter::start(output, 1920, 1080, 30, {}));
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(FFmpegPipeWriter, SurvivesAnEncoderThatExitsAtOnce) {
    TempDir dir;
    auto writer = FFmpegPipeWriter::start((dir.path() / "clip.mp4").string(), 1920, 1080, 30,
                                          {ZORV_FAKE_ENCODER_DEAD});
    // Starting succeeds even though this encoder exits at once: the program could be run, and its
    // end shows only in the writes and in finish().
    ASSERT_TRUE(writer);
    const auto frame = frameOf(1);
    // A frame is far larger than the pipe, so the write outlives the reader: EPIPE, and
    // no SIGPIPE to kill this process.
    EXPECT_FALSE(writer->writeFrame(frame.data(), frame.size()));
    EXPECT_FALSE(writer->writeFrame(frame.data(), frame.size()));
    EXPECT_EQ(writer->finish(), 3);
    // A child can be waited for only once, so a second finish() has to return the status kept from
    // the first.
    EXPECT_EQ(writer->finish(), 3);
}

TEST(FFmpegPipeWriter, EndsAnEncoderThatStopsReading) {
    TempDir dir;
    const auto frame = frameOf(1);
    // One stalls inside a frame's write, the other once its input has ended.
    for (const int frames : {1, 0}) {
        // A name for each round keeps the pid records apart, so encoderGone() can't read the
        // process id of the other round.
        const std::string output = (dir.path() / ("clip" + std::to_string(frames))).string();
        auto writer =
            FFmpegPipeWriter::start(output, 1920, 1080, 30, {ZORV_FAKE_ENCODER_STALLED}, 200ms);
        ASSERT_TRUE(writer);
        for (int i = 0; i < frames; ++i)
            EXPECT_FALSE(writer->writeFrame(frame.data(), frame.size()));
        // The 200 ms limit replaces an endless wait. With one frame the pipe fills and
        // writeFrame() gives up; with none the encoder ignores the end of its input and finish()
        // has to end it. Both give -1, which no exit status of a process can be.
        EXPECT_EQ(writer->finish(), -1) << frames;
        EXPECT_TRUE(writer->stalled()) << frames;
        EXPECT_TRUE(encoderGone(output + ".pid")) << frames;
        EXPECT_FALSE(writer->writeFrame(frame.data(), frame.size()));
    }
}

TEST(FrameStream, DeliversEveryQueuedFrameInOrder) {
    TempDir dir;
    const std::string output = (dir.path() / "clip.mp4").string();
    auto stream = FrameStream::start(output, 1920, 1080, 30, EncoderSetup{{ZORV_FAKE_ENCODER}});
    ASSERT_TRUE(stream);
    FramePool pool(kFrameBytes);
    // Values alternate 0, 1, 0, 1, so a lost, doubled or swapped neighbour breaks the pattern
    // checked below: frame 7 must hash like frame 1. The buffer is moved into the stream and must
    // not be touched after push().
    for (int i = 0; i < 12; ++i) {
        auto buffer = pool.acquire();
        std::fill(buffer->begin(), buffer->end(), static_cast<std::uint8_t>(i % 2));
        stream->push(std::move(buffer));
    }
    const StreamOutcome outcome = stream->finish();
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.framesWritten, 12);
    EXPECT_EQ(outcome.framesFailed, 0);
    const auto hashes = readLines(output + ".frames");
    ASSERT_EQ(hashes.size(), 12u);
    for (int i = 2; i < 12; ++i) EXPECT_EQ(hashes[i], hashes[i % 2]) << i;
    // Without this, the comparisons above would also pass if all twelve frames were the same.
    EXPECT_NE(hashes[0], hashes[1]);
}

TEST(CrossfadeVideo, StreamsThePlanThroughTheEncoder) {
    TempDir dir;
    const std::string output = (dir.path() / "clip.mp4").string();
    std::vector<SharedFrame> keys;
    for (std::uint8_t v : {0, 100, 200})
        keys.push_back(std::make_shared<const FrameBytes>(frameOf(v)));
    // Three keys over 144 frames give each 144 / 3 = 48. Key 0 holds frames 0 to 47; the 10-frame
    // fade begins at 48, still equal to key 0, and reaches key 1 at 58, which holds to 95. The
    // next fade runs from 96 to 106, and key 2 holds to 143.
    const ClipOutcome outcome =
        writeCrossfadeVideo(keys, 144, 10, output, EncoderSetup{{ZORV_FAKE_ENCODER}});
    EXPECT_EQ(outcome.status, ClipStatus::written);
    EXPECT_EQ(readText(output + ".bytes"), std::to_string(144 * kFrameBytes) + "\n");
    const auto hashes = readLines(output + ".frames");
    ASSERT_EQ(hashes.size(), 144u);
    // A fade starts on the previous keyframe itself and ends on the new one pure.
    EXPECT_EQ(hashes[48], hashes[47]);
    EXPECT_NE(hashes[49], hashes[48]);
    EXPECT_EQ(hashes[58], hashes[95]);
    EXPECT_EQ(hashes[96], hashes[95]);
    EXPECT_EQ(hashes[106], hashes[143]);

    // The encoder wrote a temporary beside the clip, with its usual arguments otherwise,
    // and the whole file was moved to the clip's name.
    std::vector<std::string> argv = readLines(output + ".argv");
    ASSERT_FALSE(argv.empty());
    const std::filesystem::path temporary = argv.back();
    argv.pop_back();
    auto expected = FFmpegPipeWriter::encoderArguments(output, 1920, 1080, 30);
    expected.pop_back();
    EXPECT_EQ(argv, expected);
    EXPECT_EQ(temporary.parent_path(), dir.path());
    // rfind() with position 0 can match only at the start, so this is a prefix test. The random
    // part follows the prefix.
    EXPECT_EQ(temporary.filename().string().rfind(".clip.mp4.partial-", 0), 0u) << temporary;
    EXPECT_EQ(temporary.extension(), ".mp4");
    EXPECT_EQ(checkMp4File(output), Mp4Layout::whole);
    EXPECT_TRUE(temporaries(dir.path()).empty());
}

TEST(CrossfadeVideo, CountsOnlyAWholeFileAndLeavesNoOther) {
    TempDir dir;
    const std::string output = (dir.path() / "clip.mp4").string();
    std::vector<SharedFrame> keys{std::make_shared<const FrameBytes>(frameOf(1))};
    EXPECT_EQ(writeCrossfadeVideo({}, 144, 10, output, EncoderSetup{{ZORV_FAKE_ENCODER}}).status,
              ClipStatus::noKeyframes);
    EXPECT_FALSE(std::filesystem::exists(output + ".argv")) << "no encoder started without keys";

    // Nothing exists at this path, so no encoder can be started. The string must outlive the
    // table, which keeps only its c_str() pointer.
    const std::string none = (dir.path() / "none").string();
    const struct {
        const char* encoder;
        ClipStatus status;
        const char* reason;
    } cases[] = {
        {none.c_str(), ClipStatus::noEncoder, "no encoder found"},
        {ZORV_FAKE_ENCODER_DEAD, ClipStatus::encoderFailed, "encoder failed (exit status 3)"},
        {ZORV_FAKE_ENCODER_EMPTY, ClipStatus::incomplete, "incomplete file: empty"},
        {ZORV_FAKE_ENCODER_TRUNCATED, ClipStatus::incomplete, "incomplete file: cut short"},
        {ZORV_FAKE_ENCODER_STALLED, ClipStatus::stalled,
         "encoder stopped taking frames and was ended"},
    };
    for (const auto& c : cases) {
        const ClipOutcome outcome =
            writeCrossfadeVideo(keys, 4, 1, output, EncoderSetup{{c.encoder}, 200ms});
        EXPECT_EQ(outcome.status, c.status) << c.encoder;
        EXPECT_EQ(clipFailureReason(outcome), c.reason) << c.encoder;
        // All cases share one output path, so a file left by one would also spoil the next; each
        // failure must clear away both the clip and its temporary.
        EXPECT_FALSE(std::filesystem::exists(output)) << c.encoder;
        EXPECT_TRUE(temporaries(dir.path()).empty()) << c.encoder;
    }

    // No frames: the encoder is still started and finished.
    EXPECT_EQ(writeCrossfadeVideo(keys, 0, 10, output, EncoderSetup{{ZORV_FAKE_ENCODER}}).status,
              ClipStatus::written);
    EXPECT_EQ(readText(output + ".bytes"), "0\n");
}

}  // namespace
}  // namespace zorv::batch
