// The folder a batch job is given: used byte for byte, named on one summary line.
#include <gtest/gtest.h>

#include <set>

#include "batch_test_support.h"
#include "evidence_shots.h"
#include "veyra_clip_scripts.h"

namespace zorv::batch {
namespace {

using batchtest::application;
using batchtest::JobMode;
using batchtest::runJob;
using batchtest::TempDir;

// What differs between the two jobs: the start of the summary line up to the folder, and the file
// names a full run must leave.
struct Mode {
    JobMode mode;
    const char* summary;
    std::set<std::string> files;
};

std::vector<Mode> modes() {
    std::set<std::string> shots, clips;
    for (const EvidenceShot& shot : evidenceShots()) shots.insert(shot.fileName);
    for (const KeyframeClip& clip : keyframeClips()) clips.insert(clip.fileName);
    clips.insert(relativityClip().fileName);
    return {{JobMode::capture, "CAPTURED_EVIDENCE_COUNT=10 DIR=", shots},
            {JobMode::clips, "VEYRA_CLIPS_RENDERED=4 DIR=", clips}};
}

// Throws when `dir` can't be opened, so callers make sure the folder exists first.
std::set<std::string> entries(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(JobFolders, RefuseALineBreakAndCreateNothing) {
    application();
    for (const Mode& m : modes()) {
        // Both line-break characters are covered, and "a\n/b" puts one in a parent folder, so
        // checking the last path component alone would not be enough.
        for (const char* name : {"two\nlines", "carriage\rreturn", "a\n/b"}) {
            TempDir home;
            const auto dir = home.path() / "out" / name;
            const batchtest::JobRun run = runJob(m.mode, dir, home.path(), {ZORV_FAKE_ENCODER});
            EXPECT_EQ(run.status, 2) << m.summary << name;
            EXPECT_EQ(run.out, "") << m.summary << name;
            EXPECT_EQ(run.err,
                      "ZorvaneApp: refused the folder: its path holds a line break (CR or LF), "
                      "and the summary line must stay one line; nothing was created\n");
            EXPECT_TRUE(std::filesystem::is_empty(home.path())) << m.summary << name;
        }
    }
}

TEST(JobFolders, WriteIntoAFolderWhoseNameIsNotUtf8) {
    application();
    for (const Mode& m : modes()) {
        TempDir home;
        // In UTF-8 a lone 0xE9 is an unfinished sequence, and 0xFF and 0xFE occur in no valid
        // text. A round trip through QString would change these bytes.
        const auto dir = home.path() / "caf\xe9" / "x\xff\xfe";
        const batchtest::JobRun run = runJob(m.mode, dir, home.path(), {ZORV_FAKE_ENCODER});
        EXPECT_EQ(run.status, 0) << m.summary << run.err;
        EXPECT_EQ(run.out, m.summary + dir.native() + "\n") << "the bytes as given";
        ASSERT_TRUE(std::filesystem::is_directory(dir)) << m.summary;
        // The fake encoder leaves its own records, such as ".argv" and ".pid", beside the clips,
        // so only expected names are collected before comparing.
        std::set<std::string> written;
        for (const std::string& name : entries(dir))
            if (m.files.count(name)) written.insert(name);
        EXPECT_EQ(written, m.files) << m.summary;
        // EF BF BD is U+FFFD in UTF-8, which a lossy conversion puts in place of bad bytes. It
        // would show here as a second folder beside the real one.
        for (const std::string& name : entries(home.path()))
            EXPECT_EQ(name.find("\xef\xbf\xbd"), std::string::npos) << "a look-alike with U+FFFD";
    }
}

}  // namespace
}  // namespace zorv::batch
