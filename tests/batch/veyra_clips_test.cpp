/*
 * Runs the clip job with fake encoders and checks its exit status, its printed count, its error
 * lines and the files it leaves. The working fake records what it was given in side files named
 * after the clip, and the first test reads those back. The other tests use a missing encoder, a
 * failing one and one that writes a broken file; in these no clip may appear under its final name.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "batch_job.h"
#include "batch_test_support.h"
#include "mp4_layout.h"
#include "veyra_clip_scripts.h"

namespace zorv::batch {
namespace {

using batchtest::application;
using batchtest::readText;
using batchtest::TempDir;
using batchtest::temporaries;

// One raw 1920 by 1080 frame at 4 bytes a pixel is 8294400 bytes, so a clip of 144 frames must
// stream 1194393600.
constexpr std::size_t kFrameBytes = 1920 * 1080 * 4;

using batchtest::JobRun;

JobRun renderClips(const std::filesystem::path& dir, const std::filesystem::path& home,
                   std::vector<std::string> candidates) {
    return batchtest::runJob(batchtest::JobMode::clips, dir, home, std::move(candidates));
}

// The keyframe clips come first and the relativity clip last; the frame counts and index 3 in the
// first test rely on this order.
std::vector<std::string> clipNames() {
    std::vector<std::string> names;
    for (const KeyframeClip& clip : keyframeClips()) names.push_back(clip.fileName);
    names.push_back(relativityClip().fileName);
    return names;
}

TEST(VeyraClips, StreamsEveryFrameOfTheFourClips) {
    application();
    TempDir home;
    const auto dir = home.path() / "clips";
    const JobRun run = renderClips(dir, home.path(), {ZORV_FAKE_ENCODER});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "VEYRA_CLIPS_RENDERED=4 DIR=" + dir.string() + "\n");
    EXPECT_EQ(run.err, "");
    const std::vector<int> frames{144, 156, 144, 156};
    const auto names = clipNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto output = (dir / names[i]).string();
        // The byte total shows that no frame was dropped, repeated or cut on its way to the
        // encoder.
        EXPECT_EQ(readText(output + ".bytes"), std::to_string(frames[i] * kFrameBytes) + "\n")
            << names[i];
        // Encoded under a temporary name beside the clip, then moved to its name whole.
        const std::filesystem::path temporary = batchtest::readLines(output + ".argv").back();
        EXPECT_EQ(temporary.parent_path(), dir);
        // Searching backwards from position 0 matches only at the start, so this tests the prefix
        // and leaves the suffix free.
        EXPECT_EQ(temporary.filename().string().rfind("." + names[i] + ".partial-", 0), 0u);
        EXPECT_EQ(checkMp4File(output), Mp4Layout::whole) << names[i];
    }
    EXPECT_TRUE(temporaries(dir).empty());
    // The live clip moves: its first and last frames match, the middle differs.
    const auto live = batchtest::readLines((dir / names[3]).string() + ".frames");
    // An assertion that stops the test, because the lines below index into this list.
    ASSERT_EQ(live.size(), 156u);
    EXPECT_EQ(live.front(), live.back());
    // Index 39 lies a quarter of the way through the 156 frames.
    EXPECT_NE(live.front(), live[39]);
}

TEST(VeyraClips, WithoutAnEncoderNamesEveryClip) {
    application();
    TempDir home;
    // Neither level of this path exists yet, so the job has to create the parent as well.
    const auto dir = home.path() / "a" / "clips";
    const JobRun run = renderClips(dir, home.path(), {(home.path() / "no-ffmpeg").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_EQ(run.out, "VEYRA_CLIPS_RENDERED=0 DIR=" + dir.string() + "\n");
    for (const std::string& name : clipNames())
        EXPECT_NE(run.err.find((dir / name).string() + ": not written (no encoder found)\n"),
                  std::string::npos)
            << name;
}

TEST(VeyraClips, CountsOnlyWholeClips) {
    application();
    const std::pair<const char*, const char*> cases[] = {
        {ZORV_FAKE_ENCODER_DEAD, "encoder failed (exit status 3)"},
        // As on a full disk: the encoder exits 0, its file has no index.
        {ZORV_FAKE_ENCODER_TRUNCATED, "incomplete file: cut short"},
    };
    for (const auto& [encoder, reason] : cases) {
        TempDir home;
        const auto dir = home.path() / "clips";
        const JobRun run = renderClips(dir, home.path(), {encoder});
        EXPECT_EQ(run.status, 1) << encoder;
        EXPECT_EQ(run.out, "VEYRA_CLIPS_RENDERED=0 DIR=" + dir.string() + "\n");
        // Every clip needs its own error line, so one failure may not end the job before the
        // others are tried.
        for (const std::string& name : clipNames()) {
            EXPECT_NE(run.err.find((dir / name).string() + ": not written (" + reason + ")\n"),
                      std::string::npos)
                << name << "\n"
                << run.err;
            // A file under the final name would pass for a finished clip.
            EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
        }
        EXPECT_TRUE(temporaries(dir).empty()) << encoder;
    }
}

}  // namespace
}  // namespace zorv::batch
