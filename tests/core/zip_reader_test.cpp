/*
 * Checks the ZIP reader against archives built in memory, many of them with recorded sizes,
 * offsets or data that contradict their content. A read has three possible results: the bytes, an
 * empty optional when the member can't be located or its method isn't handled, or a ZorvError.
 * Codes 1 and 2 come from the constructor, 3 from a stream that doesn't inflate properly, 4 and 5
 * from the member and archive caps. Inflated bytes are charged to the archive object across reads,
 * so the order of reads matters in the test of the caps.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "error/zorv_error.h"
#include "fixtures/zip_builder.h"
#include "zip/native_zip_archive.h"

using zorv::NativeZIPArchive;
using zorv::ZorvError;
using namespace zorv::fixtures;

namespace {

// The error code of constructing an archive from `data`, or 0 when it parses.
int parseErrorCode(const Bytes& data) {
    try {
        NativeZIPArchive archive(data);
        return 0;
    } catch (const ZorvError& error) {
        // A non-fatal check, so the code is still returned for the caller to compare. Other
        // exception types are not caught and fail the test.
        EXPECT_EQ(error.domain(), "Zorvane.ZIP");
        return error.code();
    }
}

// Returns 0 both for bytes and for an empty optional, so it only tells errors apart. The archive
// is taken by reference because each test needs its running total of inflated bytes to carry over
// from one call to the next.
int readErrorCode(NativeZIPArchive& archive, const std::string& path) {
    try {
        archive.readEntry(path);
        return 0;
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.domain(), "Zorvane.ZIP");
        return error.code();
    }
}

// Runs of zeros deflate to very little, which gives small archives whose members inflate to an
// exact, chosen size.
Bytes zeros(std::size_t n) { return Bytes(n, 0); }

// An end record without a comment takes 22 bytes. 21 bytes can't hold one and give code 1; 22
// zeros are long enough but carry no signature and give code 2.
TEST(ZipReader, TooShortOrUnrecognisedArchivesFail) {
    try {
        NativeZIPArchive archive(zeros(21));
        FAIL();
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.code(), 1);
        EXPECT_EQ(error.description(), "Archivo incompleto");
    }
    try {
        NativeZIPArchive archive(zeros(22));
        FAIL();
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.code(), 2);
        EXPECT_EQ(error.description(), "Estructura de archivo no reconocida");
    }
}

TEST(ZipReader, EndRecordIsSearchedWithinTheLongestComment) {
    const ZipMember member{.name = "a.txt", .content = bytesOf("hola"), .method = 0};
    // 65535 is the largest length the 16-bit comment field can record, so the end record lies as
    // far from the end of the file as the format allows.
    Bytes withComment = buildZip({.members = {member}, .comment = std::string(65535, 'c')});
    EXPECT_EQ(NativeZIPArchive(withComment).entries().size(), 1u);

    Bytes farBack = buildZip({.members = {member}});
    farBack.resize(farBack.size() + 65536, 'x');  // one byte past the search window
    EXPECT_EQ(parseErrorCode(farBack), 2);

    // An archive without members is valid and must not be confused with an unrecognised one.
    EXPECT_TRUE(NativeZIPArchive(buildZip({})).entries().empty());
}

TEST(ZipReader, ReadsStoredAndDeflatedMembers) {
    // The 3000 repeated letters make sure the deflated form is smaller than the text, which the
    // size comparison below relies on.
    const Bytes text =
        bytesOf("\u00C1rbol, ca\u00F1\u00F3n y m\u00E1s \u00E1rboles. " + std::string(3000, 'z'));
    NativeZIPArchive archive(
        buildZip({.members = {
                      {.name = "mimetype", .content = bytesOf("application/epub+zip"), .method = 0},
                      {.name = "OEBPS/cap\u00EDtulo.xhtml", .content = text, .method = 8},
                      {.name = "caf\xE9.txt", .content = bytesOf("latin"), .method = 0},
                  }}));
    EXPECT_EQ(archive.readEntry("mimetype"), bytesOf("application/epub+zip"));
    EXPECT_EQ(archive.readEntry("OEBPS/cap\u00EDtulo.xhtml"), text);
    EXPECT_EQ(archive.readEntry("caf\u00E9.txt"),
              bytesOf("latin"));  // name not UTF-8: read as Latin-1
    const auto& entry = archive.entries().at("OEBPS/cap\u00EDtulo.xhtml");
    EXPECT_EQ(entry.compressionMethod, 8);
    EXPECT_EQ(entry.uncompressedSize, static_cast<std::int64_t>(text.size()));
    EXPECT_LT(entry.compressedSize, entry.uncompressedSize);
    EXPECT_FALSE(archive.readEntry("missing.xhtml"));
}

TEST(ZipReader, NormalisesPathsAndFallsBackToCaseInsensitiveLookup) {
    // Backslashes become slashes, "." and empty segments vanish, and ".." removes the segment
    // before it. At the root ".." has nothing to remove and is dropped: in "a/../../b" the first
    // cancels "a", the second does nothing, and "b" remains.
    const struct {
        const char* path;
        const char* normalised;
    } cases[] = {
        {"OEBPS\\Text\\..\\Text\\ch%201.xhtml", "OEBPS/Text/ch 1.xhtml"},
        {"/a//b/./c/", "a/b/c"},
        {"../../x", "x"},
        {"a/../../b", "b"},
        {"%zz/a%2", "%zz/a%2"},  // invalid escape: kept undecoded
        {"a%FFb", "a%FFb"},      // decodes to bytes that are not UTF-8
        {"%C3%B1and%C3%BA", "\u00F1and\u00FA"},
        {"./", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativeZIPArchive::normalizePath(c.path), c.normalised) << c.path;

    NativeZIPArchive archive(
        buildZip({.members = {
                      {.name = "OEBPS\\Text\\..\\Text\\ch%201.xhtml", .content = bytesOf("1")},
                      {.name = "dup.txt", .content = bytesOf("first"), .method = 0},
                      {.name = "./dup.txt", .content = bytesOf("second"), .method = 0},
                  }}));
    EXPECT_EQ(archive.entries().count("OEBPS/Text/ch 1.xhtml"), 1u);
    EXPECT_TRUE(archive.hasEntry("oebps/text/CH 1.XHTML"));
    // The requested path is normalised like the stored names, so a doubled slash and an escaped
    // space still find the member.
    EXPECT_TRUE(archive.hasEntry("./OEBPS//Text/ch%201.xhtml"));
    EXPECT_EQ(archive.readEntry("OEBPS/TEXT/CH 1.xhtml"), bytesOf("1"));
    // Three members give two entries, because "./dup.txt" normalises to "dup.txt" and the later
    // member replaces the earlier one.
    EXPECT_EQ(archive.entries().size(), 2u);
    EXPECT_EQ(archive.readEntry("dup.txt"), bytesOf("second"));
}

TEST(ZipReader, MembersThatCannotBeLocatedReadAsNone) {
    const Bytes hello = bytesOf("hello hello hello");
    NativeZIPArchive archive(buildZip(
        {.members = {
             {.name = "empty", .content = hello, .recordedUncompressedSize = 0},
             {.name = "method12", .content = hello, .method = 12},
             {.name = "badsig", .content = hello, .damagedLocalSignature = true},
             {.name = "farOffset", .content = hello, .recordedLocalHeaderOffset = 0xFFFFFFFF},
             {.name = "longData", .content = hello, .recordedCompressedSize = 0xFFFFFFF0},
         }}));
    // A recorded size of 0 gives present but empty bytes, although the content has 17. The reads
    // below give an empty optional instead, and none of these members keeps the archive from
    // opening.
    EXPECT_EQ(archive.readEntry("empty"), Bytes{});
    EXPECT_FALSE(archive.readEntry("method12"));
    EXPECT_FALSE(archive.readEntry("badsig"));
    EXPECT_FALSE(archive.readEntry("farOffset"));
    EXPECT_FALSE(archive.readEntry("longData"));
}

TEST(ZipReader, LyingSizesAndBadStreams) {
    const Bytes real = bytesOf(std::string(5000, 'q') + "fin");
    const Bytes deflated = rawDeflate(real);
    NativeZIPArchive archive(
        buildZip({.members = {
                      {.name = "saysSmall", .content = real, .recordedUncompressedSize = 10},
                      {.name = "saysHuge", .content = real, .recordedUncompressedSize = 0xFFFFFFFF},
                      {.name = "garbage",
                       .content = real,
                       .rawData = bytesOf("\xff\xff\xff\xff not deflate")},
                      {.name = "cutShort",
                       .content = real,
                       .rawData = Bytes(deflated.begin(), deflated.begin() + deflated.size() / 2)},
                      {.name = "emptyStream", .content = real, .rawData = rawDeflate({})},
                      {.name = "fits", .content = zeros(65535), .recordedUncompressedSize = 1},
                      {.name = "bomb", .content = zeros(65536), .recordedUncompressedSize = 1},
                  }}));
    // The recorded size is only a hint for the buffer: all 5003 bytes come back whether the header
    // says 10 or almost 4 GiB.
    EXPECT_EQ(archive.readEntry("saysSmall"), real);
    EXPECT_EQ(archive.readEntry("saysHuge"), real);
    EXPECT_EQ(readErrorCode(archive, "garbage"), 3);
    EXPECT_EQ(readErrorCode(archive, "cutShort"), 3);
    // A well-formed stream that yields nothing is an error here, unlike a member whose recorded
    // size is 0.
    EXPECT_EQ(readErrorCode(archive, "emptyStream"), 3);
    // Expected size 4 x the compressed bytes: capacities 4096 to 65536, a full buffer fails.
    EXPECT_EQ(archive.readEntry("fits"), zeros(65535));
    // 65536 zeros fill the last capacity exactly, while the 65535 of "fits" leave one byte free;
    // that single byte separates success from failure.
    EXPECT_EQ(readErrorCode(archive, "bomb"), 3);
}

TEST(ZipReader, CapsAreEnforcedWhileInflating) {
    const NativeZIPArchive::Limits limits{.maxMemberBytes = 1000, .maxArchiveInflatedBytes = 2500};
    NativeZIPArchive archive(
        buildZip(
            {.members =
                 {
                     {.name = "atCap", .content = zeros(1000)},
                     {.name = "overCap", .content = zeros(1001), .recordedUncompressedSize = 10},
                     {.name = "storedOverCap", .content = zeros(1001), .method = 0},
                     {.name = "small", .content = zeros(600)},
                 }}),
        limits);
    // The header claims 10 bytes, so only the count of bytes really produced can trigger the cap.
    EXPECT_EQ(readErrorCode(archive, "overCap"), 4);
    // The stored member is refused without a similar charge: another 1000 here would leave 500 of
    // the 2500, too few for "atCap" below.
    EXPECT_EQ(readErrorCode(archive, "storedOverCap"), 4);
    EXPECT_EQ(archive.readEntry("atCap"),
              zeros(1000));  // 1000 of the archive's 2500 (the failure counted 1000)
    EXPECT_EQ(readErrorCode(archive, "small"), 5);  // 2000 + 600 would pass 2500
}

TEST(ZipReader, EveryTruncationFailsCleanlyOrReadsWhatIsIntact) {
    const Bytes full = buildZip({.members = {
                                     {.name = "a.xhtml", .content = bytesOf(std::string(300, 'a'))},
                                     {.name = "b.txt", .content = bytesOf("bbbb"), .method = 0},
                                 }});
    // Cuts the archive at each length short of the full one. A read may give nothing or an error,
    // but never more than the 300 bytes of the larger member.
    for (std::size_t length = 0; length < full.size(); ++length) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        try {
            NativeZIPArchive archive(cut);
            for (const auto& [path, entry] : archive.entries()) {
                const auto bytes = archive.readEntry(path);
                if (bytes) {
                    EXPECT_LE(bytes->size(), 300u);
                }
            }
        } catch (const ZorvError& error) {
            // An exception of another type would escape the handler and fail the test, so this
            // also shows that truncation surfaces as a ZorvError alone.
            EXPECT_TRUE(error.code() == 1 || error.code() == 2 || error.code() == 3) << length;
        }
    }
    // The directory offset past the end leaves an archive without entries.
    EXPECT_TRUE(NativeZIPArchive(buildZip({.members = {{.name = "x", .content = bytesOf("x")}},
                                           .recordedDirectoryOffset = 0xFFFFFFF0}))
                    .entries()
                    .empty());
    // More entries announced than recorded: the intact ones are kept.
    EXPECT_EQ(NativeZIPArchive(buildZip({.members = {{.name = "x", .content = bytesOf("x")}},
                                         .recordedEntryCount = 9}))
                  .entries()
                  .size(),
              1u);
}

TEST(ZipReader, ReadsFilesAndPassesFileErrorsOn) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("zorv-zip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const Bytes zip = buildZip({.members = {{.name = "m", .content = bytesOf("contenido")}}});
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the archive opens it.
    std::ofstream(folder / "book.epub", std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), zip.size());
    NativeZIPArchive archive(folder / "book.epub");
    EXPECT_EQ(archive.readEntry("m"), bytesOf("contenido"));
    EXPECT_THROW(NativeZIPArchive{folder / "missing.epub"}, std::filesystem::filesystem_error);
    // Keep the braces: with parentheses this would declare a variable named folder instead of
    // opening the directory. File errors arrive as filesystem_error, not wrapped in a ZorvError.
    EXPECT_THROW(NativeZIPArchive{folder}, std::filesystem::filesystem_error);
    std::filesystem::remove_all(folder);
}

}  // namespace
