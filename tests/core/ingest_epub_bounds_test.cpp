// EPUB books that try to make the import large or slow: a spine that names one
// member again and again, members past the caps, a large manifest, and
// package documents in UTF-16.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "fixtures/epub_builder.h"
#include "ingest/book_ingestion_engine.h"
#include "ingest/epub_importer.h"
#include "text/book_text.h"
#include "text/regex.h"

namespace zorv::ingest {
namespace {

using fixtures::Bytes;
using fixtures::bytesOf;
using fixtures::ZipLayout;
using fixtures::ZipMember;

// Sends the reader to OEBPS/content.opf, so each layout below has to place its package document
// under exactly that name. Links in the manifest are relative to that folder: "c.xhtml" is found
// as OEBPS/c.xhtml.
constexpr const char* kContainer =
    "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
    "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n<rootfiles><rootfile "
    "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
    "</rootfiles>\n</container>\n";

// The pieces are pasted in without escaping, so callers have to pass text that is already valid
// XML.
std::string package(const std::string& title, const std::string& manifest,
                    const std::string& spine) {
    return "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
           "version=\"3.0\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
           title + "</dc:title></metadata>\n<manifest>\n" + manifest + "</manifest>\n<spine>\n" +
           spine + "</spine>\n</package>\n";
}

// A book of one content document that its spine names `times` times.
ZipLayout repeatedSpine(const std::string& xhtml, int times, std::uint16_t method) {
    // The archive grows by one short line for each repetition, while the text to be read grows by
    // the whole chapter.
    std::string spine;
    for (int i = 0; i < times; ++i) spine += "<itemref idref=\"c\"/>\n";
    // The order matters to the tests, which replace members by index: 1 is the container, 2 the
    // package document and 3 the chapter. Method 0 stores the bytes and 8 deflates them.
    return {.members = {
                {.name = "mimetype", .content = bytesOf("application/epub+zip"), .method = 0},
                {.name = "META-INF/container.xml", .content = bytesOf(kContainer)},
                {.name = "OEBPS/content.opf",
                 .content = bytesOf(package(
                     "Repetido", "<item id=\"c\" href=\"c.xhtml\" media-type=\"x\"/>\n", spine))},
                {.name = "OEBPS/c.xhtml", .content = bytesOf(xhtml), .method = method},
            }};
}

// About `bytes` of XHTML in paragraphs of some 200 characters.
std::string chapterOfSize(std::size_t bytes) {
    // Real sentences with accented letters, in UTF-8, so byte counts are slightly higher than
    // character counts.
    const std::string paragraph =
        "<p>La lluvia golpeaba la ventana del estudio mientras el reloj de la torre daba "
        "las horas, y nadie en la casa se atrevía a preguntar por la carta que había "
        "llegado aquella mañana desde la ciudad.</p>\n";
    std::string xhtml = "<html><body>\n";
    while (xhtml.size() < bytes) xhtml += paragraph;
    return xhtml + "</body></html>\n";
}

// 1 MiB for a member and 8 MiB for the archive, small enough to cross both limits with little
// data.
const NativeZIPArchive::Limits kSmallCaps{.maxMemberBytes = 1 << 20,
                                          .maxArchiveInflatedBytes = 8 << 20};

TEST(EpubBounds, SpineTextCountsAgainstTheArchiveTotalEveryTimeItIsNamed) {
    // 512 KiB, about half the member limit, so a single reading is fine and just the repetition
    // can exceed the total: 12 readings come to about 6 MiB and pass, 40 come to about 20 MiB and
    // do not.
    const std::string xhtml = chapterOfSize(512 << 10);
    struct Case {
        const char* name;
        ZipLayout layout;
        EpubReading::Status status;
    };
    ZipLayout understated = repeatedSpine(xhtml, 40, 0);
    // By the recorded size, 40 readings would add up to 400 bytes and stay far below the limit.
    // The total therefore has to count the bytes that were really read.
    understated.members[3].recordedUncompressedSize = 10;  // stored: the read size rules
    const Case cases[] = {
        {"deflated, 3,000 times", repeatedSpine(xhtml, 3000, 8), EpubReading::Status::tooLarge},
        {"stored, 3,000 times", repeatedSpine(xhtml, 3000, 0), EpubReading::Status::tooLarge},
        {"stored, sizes understated", understated, EpubReading::Status::tooLarge},
        {"within the total", repeatedSpine(xhtml, 12, 8), EpubReading::Status::ok},
        {"member past its cap", repeatedSpine(chapterOfSize(3 << 20), 1, 8),
         EpubReading::Status::tooLarge},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // 3,000 readings would be about 1.5 GiB of text. Reading has to stop once the total is
        // passed, after about 16 of them, for the time limit below to hold.
        const EpubReading reading = readEpub(fixtures::buildZip(c.layout), "x.epub", kSmallCaps);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.name;
        EXPECT_EQ(reading.status, c.status) << c.name;
        if (c.status == EpubReading::Status::ok) {
            // Repeated entries are not merged: each mention in the spine gives its own chapter.
            EXPECT_EQ(reading.chapters.size(), 12u);
        } else {
            // Chapters read before the limit was hit are dropped, so no caller can take a part for
            // the whole book.
            EXPECT_TRUE(reading.chapters.empty()) << c.name;
        }
    }

    // The refusal names its reason.
    const BookIngestionOutcome outcome =
        ingestEPUBData(fixtures::buildZip(repeatedSpine(xhtml, 3000, 8)), "x.epub", "/x.epub",
                       IngestClock::now(), kSmallCaps);
    // Reading too much ends as an ordinary failure with a message, unlike a protected book, which
    // has its own outcome.
    const auto* failure = std::get_if<IngestionFailure>(&outcome);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->messageES, "Este archivo EPUB supera el tamaño que Zorvane puede importar.");
    EXPECT_EQ(failure->messageEN, "This EPUB file is larger than Zorvane can import.");
}

// The peak resident size of a child process that imports `book`, beyond what
// it held before, and the bytes of text its beats keep.
struct ImportFootprint {
    // -1 means that nothing was measured: the pipe or the fork failed, or the child ended before
    // it could report. The lower bounds in the test reject it.
    long peakGrowthBytes = -1;
    long keptTextBytes = -1;
};

// The peak that getrusage reports covers the whole life of a process and does not go down again.
// In one process the first book, or an earlier test, would hide the peak of the next, so each
// import runs in a fresh child.
ImportFootprint importInChild(const Bytes& book) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        // Taken after the fork, so memory inherited from the parent is subtracted.
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        // The copy of the archive is made after the first measurement and so counts towards the
        // growth.
        const BookIngestionOutcome outcome =
            ingestEPUBData(Bytes(book), "x.epub", "/x.epub", IngestClock::now());
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        // ru_maxrss is in kilobytes on Linux, hence the factor 1024. The text count starts at 0
        // here, so a failed import reports 0 bytes kept and does not look like a missing
        // measurement.
        ImportFootprint footprint{(after.ru_maxrss - before.ru_maxrss) * 1024, 0};
        if (const auto* success = std::get_if<IngestionSuccess>(&outcome)) {
            for (const SceneBeat& beat : success->beats)
                footprint.keptTextBytes += static_cast<long>(beat.textES.size());
        }
        // The struct is a few bytes and fits in the pipe buffer, so the child can finish before
        // the parent reads. It then leaves through _exit, which skips exit handlers and the
        // flushing of output buffers copied from the parent.
        [[maybe_unused]] const auto written = ::write(fds[1], &footprint, sizeof footprint);
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its own writing end by now. Otherwise the read below would wait
    // forever for a child that died without writing.
    ImportFootprint footprint;
    if (child > 0) {
        // Anything but a complete struct is thrown away and the -1 values are restored, so half a
        // report is not used.
        if (::read(fds[0], &footprint, sizeof footprint) != sizeof footprint) footprint = {};
        // Collects the child so that it does not remain as a zombie; its exit status is not looked
        // at, because a crash already shows as a short read.
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    ::close(fds[0]);
    return footprint;
}

// Peak memory stays a small multiple of the text the book keeps (each beat
// holds its text twice, in both languages), for one large chapter and for one
// chapter that the spine names many times.
TEST(EpubBounds, PeakMemoryIsASmallMultipleOfTheTextKept) {
    // Both books come to about 32 MiB of XHTML, one in a single member and one as 32 readings of
    // the same 1 MiB member, so the same bound can be applied to both.
    const Bytes books[] = {
        fixtures::buildZip(repeatedSpine(chapterOfSize(32 << 20), 1, 8)),
        fixtures::buildZip(repeatedSpine(chapterOfSize(1 << 20), 32, 8)),
    };
    for (const Bytes& book : books) {
        const ImportFootprint footprint = importInChild(book);
        // Tags and the spaces around them are removed, so a little less than 32 MiB is left. This
        // check comes first because the ratio below means nothing if the import failed and kept no
        // text.
        ASSERT_GT(footprint.keptTextBytes, 28 << 20);
        EXPECT_GT(footprint.peakGrowthBytes, 0);
        // The kept bytes count one language, so the two copies already use 2 of the 5 parts, and 3
        // remain for the archive and for working buffers. With 30 MiB kept, growth must stay under
        // 150 MiB.
        EXPECT_LT(footprint.peakGrowthBytes, 5 * footprint.keptTextBytes)
            << footprint.peakGrowthBytes / (1 << 20) << " MiB for "
            << footprint.keptTextBytes / (1 << 20) << " MiB of text";
    }
}

// The one-pass block-end and line-break rules give what their patterns give,
// letter case, the Kelvin sign and Unicode spaces included.
TEST(EpubBounds, OnePassBlockAndLineBreakRulesAgreeWithTheirPatterns) {
    // The patterns are the reference here; the functions under test have to give the same bytes.
    const text::Regex blockEnd(R"((?i)</(p|div|h1|h2|h3|h4|li|blockquote|br)>)");
    const text::Regex lineBreak(R"((?i)<br\s*/?>)");
    const char* pieces[] = {"<",      "</",     ">",      "/",      "p",      "P",       "d",
                            "iv",     "I",      "\u0130", "\u0131", "h",      "H1",      "2",
                            "4",      "li",     "LI",     "bloc",   "k",      "K",       "\u212A",
                            "quote",  "br",     "bR",     " ",      "\t",     "\n",      "\u00A0",
                            "\u2028", "\u0085", "\x0B",   "\xff",   "\u1E96", "t\u0308", "x"};
    // A fixed seed, and a plain remainder instead of a library distribution, give the same
    // documents on every run and platform, so a failure can be repeated.
    std::mt19937 random(17);
    for (int round = 0; round < 20000; ++round) {
        std::string doc;
        // 0 to 11 pieces, so the empty document is included.
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) doc += pieces[random() % std::size(pieces)];
        EXPECT_EQ(withBlockEndsAsBlankLines(doc), blockEnd.replaceAllLiteral(doc, "\n\n")) << doc;
        EXPECT_EQ(withLineBreakTagsAsLineFeeds(doc), lineBreak.replaceAllLiteral(doc, "\n")) << doc;
    }
}

// A document of several mebibytes gives the paragraphs its patterns give.
TEST(EpubBounds, LargeDocumentsGiveTheParagraphsOfTheirPatterns) {
    // Mostly complete tags this time, so replacements are frequent and the text shifts many times
    // over the length of the document.
    const char* pieces[] = {
        "</p>", "<br/>", "<BR >", "</DIV>", "<br\n/>", "</bloc\u212Aquote>", "<", ">",
        "x",    " ",     "\n",    "\u00E9", "<b>",     "texto de prueba"};
    std::uint32_t state = 3;
    std::string document;
    while (document.size() < (3u << 20)) {
        // A small generator with its own state; the unsigned product wraps at 32 bits by
        // definition. The upper bits pick the piece because the low bits of such a generator
        // repeat after short periods.
        state = state * 1103515245u + 12345u;
        document += pieces[(state >> 16) % std::size(pieces)];
    }
    // Rebuilds the result step by step, and the order counts: block ends and line breaks must
    // become line feeds before stripTags removes what is left of the markup. Entities are decoded
    // after that, so an escaped "&lt;p&gt;" in the text is not taken for a tag.
    std::string expected = withoutHiddenElements(document);
    expected = text::Regex(R"((?i)</(p|div|h1|h2|h3|h4|li|blockquote|br)>)")
                   .replaceAllLiteral(expected, "\n\n");
    expected = text::Regex(R"((?i)<br\s*/?>)").replaceAllLiteral(expected, "\n");
    EXPECT_EQ(xhtmlToParagraphs(document),
              text::splitParagraphs(text::decodeHTMLEntities(text::stripTags(expected))));
}

TEST(EpubBounds, LargeManifestIsReadInLinearTime) {
    std::string manifest;
    std::string spine;
    ZipLayout layout{
        .members = {{.name = "META-INF/container.xml", .content = bytesOf(kContainer)}}};
    // 8,000 entries are enough to expose a search of the whole manifest for each spine entry,
    // which would take up to 64 million comparisons.
    for (int i = 0; i < 8000; ++i) {
        const std::string id = "c" + std::to_string(i);
        manifest += "<item id=\"" + id + "\" href=\"t/" + id +
                    ".xhtml\" media-type=\"application/xhtml+xml\"/>\n";
        spine += "<itemref idref=\"" + id + "\"/>\n";
        layout.members.push_back({.name = "OEBPS/t/" + id + ".xhtml",
                                  .content = bytesOf("<p>Capítulo número " + id + ".</p>"),
                                  .method = 0});
    }
    // The package document comes after all the chapters it names, so the reader cannot depend on
    // meeting it first in the archive.
    layout.members.push_back(
        {.name = "OEBPS/content.opf", .content = bytesOf(package("Grande", manifest, spine))});
    const Bytes book = fixtures::buildZip(layout);
    // Started after the archive is built, so the limit covers the reading alone.
    const auto start = std::chrono::steady_clock::now();
    const EpubReading reading = readEpub(book, "x.epub");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(700));
    ASSERT_EQ(reading.chapters.size(), 8000u);
    // The last entry has to come last: chapters follow the order of the spine.
    EXPECT_EQ(reading.chapters.back().paragraphs.front(), "Capítulo número c7999.");
}

// `text` (ASCII or Latin-1 letters) as UTF-16 bytes.
Bytes utf16(const std::string& text, bool bigEndian, bool withMark) {
    std::u16string units;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Goes through unsigned char because a plain char may be signed, and bytes from 0x80 up
        // would then be negative and fail the comparison below.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0xC0 && i + 1 < text.size()) {
            // Joins a two-byte UTF-8 sequence: "ó" is C3 B3, so (0x03 << 6) | 0x33 = 0xF3. Longer
            // sequences are not handled, so the text has to stay below U+0800.
            units.push_back(static_cast<char16_t>(((byte & 0x1F) << 6) | (text[++i] & 0x3F)));
        } else {
            units.push_back(byte);
        }
    }
    // Added as a code unit before the bytes are split, so it comes out as FF FE or FE FF to match
    // the byte order.
    if (withMark) units.insert(units.begin(), u'\uFEFF');
    Bytes out;
    for (const char16_t unit : units) {
        const auto high = static_cast<std::uint8_t>(unit >> 8);
        const auto low = static_cast<std::uint8_t>(unit & 0xFF);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    }
    return out;
}

TEST(EpubBounds, PackageDocumentsAreDecodedByMarkOrDeclaration) {
    const std::string aesEncryption =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<encryption "
        "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
        "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
        "<enc:EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes256-cbc\"/>"
        "<enc:CipherData><enc:CipherReference URI=\"OEBPS/c.xhtml\"/></enc:CipherData>"
        "</enc:EncryptedData></encryption>\n";
    // Dropping the last byte leaves half a code unit at the end.
    Bytes oddLength = utf16(aesEncryption, false, true);
    oddLength.pop_back();
    Bytes loneSurrogate = utf16("<?xml version=\"1.0\"?><e/>", false, true);
    // The bytes 00 D8 are the high surrogate D800, and 41 00 is the letter A, which cannot
    // complete the pair.
    loneSurrogate.insert(loneSurrogate.end(), {0x00, 0xD8, 0x41, 0x00});
    struct Case {
        const char* name;
        Bytes encryption;
        EpubDrmReason reason;
    };
    // Where the document can be decoded, the AES entry is found and reported as a marker. Where it
    // cannot, the book is still refused, with the other reason. The lone surrogate case shows this
    // best, as its document names no encryption at all.
    const Case cases[] = {
        {"UTF-16 LE with mark", utf16(aesEncryption, false, true), EpubDrmReason::encryptionMarker},
        {"UTF-16 BE with mark", utf16(aesEncryption, true, true), EpubDrmReason::encryptionMarker},
        {"UTF-16 LE without mark", utf16(aesEncryption, false, false),
         EpubDrmReason::encryptionMarker},
        {"UTF-16 BE without mark", utf16(aesEncryption, true, false),
         EpubDrmReason::encryptionMarker},
        {"declared UTF-16 over single bytes", bytesOf(aesEncryption),
         EpubDrmReason::encryptedContent},
        {"cut UTF-16", oddLength, EpubDrmReason::encryptedContent},
        {"lone surrogate", loneSurrogate, EpubDrmReason::encryptedContent},
    };
    for (const Case& c : cases) {
        ZipLayout layout = repeatedSpine(chapterOfSize(2000), 1, 8);
        // The rest of the book is a plain, readable one, so the outcome depends on this member
        // alone.
        layout.members.push_back({.name = "META-INF/encryption.xml", .content = c.encryption});
        const EpubReading reading = readEpub(fixtures::buildZip(layout), "x.epub");
        EXPECT_EQ(reading.status, EpubReading::Status::protectedByDrm) << c.name;
        EXPECT_EQ(reading.drmReason, c.reason) << c.name;
    }

    // Container and package in UTF-16 find the title and the spine.
    for (const bool bigEndian : {false, true}) {
        // Built with a chapter named twice, while the package put in below names it once. The
        // count of one chapter at the end thus proves that the replaced document was the one read.
        ZipLayout layout = repeatedSpine(chapterOfSize(2000), 2, 8);
        layout.members[1].content = utf16(kContainer, bigEndian, true);
        // The mark is left out in the big-endian round, and the text declares no encoding, so
        // there the byte pattern itself has to reveal UTF-16.
        layout.members[2].content =
            utf16(package("Canción de otoño", "<item id=\"c\" href=\"c.xhtml\" media-type=\"x\"/>",
                          "<itemref idref=\"c\"/>"),
                  bigEndian, !bigEndian);
        const EpubReading reading = readEpub(fixtures::buildZip(layout), "x.epub");
        // The accented letters would come out wrong if the two bytes of a unit were swapped or one
        // of them dropped.
        EXPECT_EQ(reading.title, "Canción de otoño") << bigEndian;
        EXPECT_EQ(reading.chapters.size(), 1u) << bigEndian;
    }
}

}  // namespace
}  // namespace zorv::ingest
