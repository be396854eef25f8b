/*
 * Builds small byte strings in the MP4 box format and checks how the layout judge classifies their
 * chain of top-level boxes. The helpers differ in what the size field says, so a row can describe
 * a sound file, a cut one or a lying header. The second test sends similar bytes through a real
 * file and checks the wording of two verdicts.
 */
#include "mp4_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "batch_test_support.h"

namespace zorv::batch {
namespace {

// Writes the most significant byte first, as MP4 size fields are stored: bigEndian(20, 4) gives 00
// 00 00 14.
std::string bigEndian(std::uint64_t value, int bytes) {
    std::string text;
    for (int i = bytes - 1; i >= 0; --i) text += static_cast<char>((value >> (8 * i)) & 0xff);
    return text;
}

// Boxes with a 32-bit size, with a 64-bit one (size 1), with size 0 (to the end of the
// file), and one claiming `size` whatever its payload.
std::string box(const char* type, std::size_t payload) {
    // The size counts its own 8-byte header, so a payload of 12 makes a box of 20 bytes that says
    // 20.
    return bigEndian(8 + payload, 4) + type + std::string(payload, 'x');
}
std::string largeBox(const char* type, std::size_t payload) {
    // Size 1 means the real size follows the type in 8 bytes. The header is then 16 bytes long, so
    // a payload of 100 claims 116.
    return bigEndian(1, 4) + type + bigEndian(16 + payload, 8) + std::string(payload, 'x');
}
std::string openBox(const char* type, std::size_t payload) {
    return bigEndian(0, 4) + type + std::string(payload, 'x');
}
std::string claiming(const char* type, std::uint64_t size, std::size_t payload) {
    // With a size of 4096 and a payload of 100, only 108 bytes exist behind the claim.
    return bigEndian(size, 4) + type + std::string(payload, 'x');
}

TEST(Mp4Layout, JudgesTheTopLevelBoxes) {
    const std::string ftyp = box("ftyp", 12);
    const std::string moov = box("moov", 40);
    const std::string mdat = box("mdat", 100);
    const std::string whole = ftyp + moov + mdat;
    // Two verdicts depend on how many bytes are left over. Three trailing bytes cannot hold an
    // 8-byte header and are stray; sixteen are read as a header whose first four letters make a
    // huge size, so that box runs past the end.
    const struct {
        const char* name;
        std::string bytes;
        Mp4Layout expected;
    } cases[] = {
        {"whole, index first", whole, Mp4Layout::whole},
        {"whole, index last", ftyp + mdat + moov, Mp4Layout::whole},
        {"64-bit size", ftyp + largeBox("mdat", 100) + moov, Mp4Layout::whole},
        {"last box runs to the end", ftyp + moov + openBox("mdat", 100), Mp4Layout::whole},
        {"empty", "", Mp4Layout::empty},
        {"cut inside the last box", whole.substr(0, whole.size() - 1), Mp4Layout::runsPastEnd},
        {"cut inside a header", whole.substr(0, ftyp.size() + 4), Mp4Layout::strayBytes},
        {"full disk: mdat open, no index", ftyp + claiming("mdat", 4096, 100),
         Mp4Layout::runsPastEnd},
        {"no index", ftyp + mdat, Mp4Layout::noMoov},
        {"index only inside a box's payload", ftyp + bigEndian(8 + 16, 4) + "mdat" + box("moov", 8),
         Mp4Layout::noMoov},
        {"64-bit size past the end",
         ftyp + moov + bigEndian(1, 4) + "mdat" + bigEndian(1ull << 40, 8) + std::string(8, 'x'),
         Mp4Layout::runsPastEnd},
        {"64-bit header cut short", ftyp + moov + bigEndian(1, 4) + "mdat" + "abc",
         Mp4Layout::runsPastEnd},
        {"size below its header", ftyp + claiming("free", 4, 8) + moov, Mp4Layout::badSize},
        {"64-bit size below its header", ftyp + bigEndian(1, 4) + "free" + bigEndian(12, 8) + moov,
         Mp4Layout::badSize},
        {"trailing garbage, short", whole + "abc", Mp4Layout::strayBytes},
        {"trailing garbage, long", whole + "garbage!garbage!", Mp4Layout::runsPastEnd},
    };
    for (const auto& c : cases) EXPECT_EQ(checkMp4Layout(c.bytes), c.expected) << c.name;
}

TEST(Mp4Layout, ReadsAFileAndNamesWhatIsWrong) {
    batchtest::TempDir dir;
    const auto file = dir.path() / "clip.mp4";
    // The stream is a temporary that closes at the end of the statement, so the bytes are on file
    // before the check reads them.
    std::ofstream(file, std::ios::binary) << box("ftyp", 4) << box("moov", 8) << box("mdat", 16);
    EXPECT_EQ(checkMp4File(file), Mp4Layout::whole);
    std::ofstream(file, std::ios::binary) << box("ftyp", 4) << claiming("mdat", 4096, 16);
    EXPECT_EQ(checkMp4File(file), Mp4Layout::runsPastEnd);
    EXPECT_EQ(describeMp4Layout(Mp4Layout::runsPastEnd), "cut short");
    EXPECT_EQ(describeMp4Layout(Mp4Layout::noMoov), "no index (moov box)");
    // A file that cannot be read must not be mistaken for an empty one.
    EXPECT_EQ(checkMp4File(dir.path() / "missing.mp4"), Mp4Layout::unreadable);
    EXPECT_EQ(checkMp4File(dir.path()), Mp4Layout::unreadable) << "a folder";
}

}  // namespace
}  // namespace zorv::batch
