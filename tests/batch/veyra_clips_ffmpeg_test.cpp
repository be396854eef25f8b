// The clip mode with the system's real ffmpeg, checked by ffprobe. Slow: four 1080p
// H.264 encodes.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "batch_job.h"
#include "batch_test_support.h"
#include "veyra_clip_scripts.h"

namespace zorv::batch {
namespace {

// ffprobe's view of a file's first video stream: codec, size, rate, pixel format and
// the number of frames it decodes.
std::string probe(const std::filesystem::path& file) {
    const std::string command =
        "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
        "stream=codec_name,width,height,r_frame_rate,pix_fmt,nb_read_frames -of "
        "default=noprint_wrappers=1 '" +
        file.string() + "'";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
        ::pclose(pipe);
    }
    return text;
}

TEST(VeyraClipsWithFFmpeg, WritesFourH264Clips) {
    batchtest::application();
    batchtest::TempDir home;
    const auto dir = home.path() / "clips";
    BatchJob job;
    job.services = batchtest::batchServices(home.path());
    std::ostringstream out, err;
    job.out = &out;
    job.err = &err;
    ASSERT_EQ(renderVeyraClips(dir, job), 0) << err.str();
    EXPECT_EQ(out.str(), "VEYRA_CLIPS_RENDERED=4 DIR=" + dir.string() + "\n");

    std::vector<std::pair<const char*, int>> clips;
    for (const KeyframeClip& clip : keyframeClips()) clips.emplace_back(clip.fileName, clip.frames);
    clips.emplace_back(relativityClip().fileName, relativityClip().frames);
    const std::vector<int> frames{144, 156, 144, 156};
    for (std::size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(probe(dir / clips[i].first),
                  "codec_name=h264\nwidth=1920\nheight=1080\npix_fmt=yuv420p\n"
                  "r_frame_rate=30/1\nnb_read_frames=" +
                      std::to_string(frames[i]) + "\n")
            << clips[i].first;
    }
}

}  // namespace
}  // namespace zorv::batch
