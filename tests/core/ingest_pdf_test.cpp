/*
 * Writes small PDF files into temporary directories, opens them with PdfDocument and checks what
 * readPdfChapters makes of them. Pure helpers for raster sizes and running lines are tested on
 * plain values first. The document tests then follow a page along its two routes: its own text
 * layer, or a raster handed to text recognition when that layer is too short. Further tests cover
 * locked and broken files, the page limit, the time budget for drawing and the order of results
 * from several workers. One test runs in a child process because it depends on state that poppler
 * shares across the whole process.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fixtures/pdf_builder.h"
#include "ingest/pdf_importer.h"
#include "ingest/text_recognizer.h"

namespace zorv::ingest {
namespace {

namespace fs = std::filesystem;
using fixtures::PdfBook;
using fixtures::PdfPage;
using Pages = std::vector<std::vector<std::string>>;

// Owns a fresh directory and deletes it with its contents at the end of the scope. Pass it by
// reference: a copy would delete the same directory when it is destroyed.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/zorv-pdf-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(m_path); }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

// Returns null when the file cannot be opened, so callers assert the result before they use it.
// Calls with the same directory and the default name write to the same file.
std::unique_ptr<PdfDocument> writeAndOpen(const TempDir& dir, const PdfBook& book,
                                          const std::string& name = "b.pdf") {
    fixtures::writePdf(dir / name, book);
    return PdfDocument::open(dir / name);
}

// For 612 by 792 the longer side would allow 1800 / 792, about 2.27, so the cap of 2 applies and
// gives 1224 by 1584. For 2000 by 3000 the factor is 0.6. A side of 8 or 10 gives no raster at
// all, while 11 by 11 is still drawn, as 22 by 22.
TEST(PdfRecognitionRaster, ScalesTheLongerSideTo1800CappedAtTwice) {
    struct Case {
        PageSize box;
        bool rendered;
        int width;
        int height;
    };
    const Case cases[] = {
        {{612, 792}, true, 1224, 1584}, {{2000, 3000}, true, 1200, 1800}, {{8, 600}, false, 0, 0},
        {{600, 10}, false, 0, 0},       {{11, 11}, true, 22, 22},
    };
    for (const Case& c : cases) {
        const auto raster = recognitionRaster(c.box);
        // Stops at a mismatch, so past this line a missing raster is an expected one and the loop
        // may skip its size checks.
        ASSERT_EQ(raster.has_value(), c.rendered) << c.box.width << "x" << c.box.height;
        if (!raster) continue;
        EXPECT_EQ(raster->width, c.width);
        EXPECT_EQ(raster->height, c.height);
    }
}

// The page has 1224 x 1584 = 1,938,816 pixels. That fits a budget of 1800 x 1800 = 3,240,000, so
// nothing may change, but not one of 1,000,000.
TEST(PdfRecognitionRaster, PixelBudgetShrinksOnlyRastersPastIt) {
    const RecognitionRaster page{2.0, 1224, 1584};
    const RecognitionRaster unchanged = withinPixelBudget(page, std::int64_t{1800} * 1800);
    EXPECT_EQ(unchanged.width, 1224);
    EXPECT_EQ(unchanged.height, 1584);
    EXPECT_EQ(unchanged.scale, 2.0);
    const RecognitionRaster reduced = withinPixelBudget(page, 1000000);
    EXPECT_LE(std::int64_t{reduced.width} * reduced.height, 1000000);
    // The lower bound keeps the reduction from being coarser than needed. Shrinking both sides by
    // the square root of 1,000,000 / 1,938,816, about 0.718, gives roughly 879 by 1137, or 999,423
    // pixels.
    EXPECT_GT(std::int64_t{reduced.width} * reduced.height, 990000);
    EXPECT_NEAR(reduced.width / static_cast<double>(reduced.height), 1224.0 / 1584, 0.01);
    // The scale has to shrink with the size, here to about 1.44; with the old scale the page would
    // no longer fit its raster.
    EXPECT_NEAR(reduced.scale, 2.0 * reduced.width / 1224.0, 0.01);
}

// Lines that differ only in their numbers, in letter case or in blanks at the ends must share a
// key, as that is how a header is seen to repeat. A whole run of digits becomes a single mark, so
// "12" and "345" agree, and digits of other scripts count as well.
TEST(PdfRunningLines, KeyTurnsDigitRunsIntoHashAndLowerCases) {
    EXPECT_EQ(runningLineKey("Página 12"), "página #");
    EXPECT_EQ(runningLineKey("  PÁGINA 345 "), "página #");
    EXPECT_EQ(runningLineKey("Cap\u00edtulo \u0663\u0664 de 2024"), "capítulo # de #");
}

TEST(PdfRunningLines, RemovesRepeatedHeadersFootersAndBarePageNumbers) {
    // Makes ten pages whose first two lines differ by a letter, since a digit would give them all
    // the same key. The first withFin pages also end in "Fin".
    auto tenPages = [](int withFin) {
        Pages pages;
        for (int i = 0; i < 10; ++i) {
            std::vector<std::string> lines = {
                "Texto distinto número uno " + std::string(1, char('a' + i)),
                "Cuerpo " + std::string(1, char('a' + i))};
            if (i < withFin) lines.push_back("Fin");
            pages.push_back(lines);
        }
        return pages;
    };
    struct Case {
        const char* name;
        Pages in;
        Pages out;
    };
    // With three pages a line seen on two of them is already a running line, while two pages are
    // too few to judge and stay whole. A bare number goes even if it occurs once, with or without
    // dashes and in Arabic-Indic digits, Chinese ideographs or Roman numeral characters. The page
    // holding only "beta" keeps its line. The 81-character line stays although it is on each page,
    // because it is too long to count.
    const Case cases[] = {
        {"three headers, threshold 2",
         {{"Capítulo 1 · Mi libro", "uno"},
          {"Capítulo 2 · Mi libro", "dos"},
          {"Capítulo 3 · Mi libro", "tres"}},
         {{"uno"}, {"dos"}, {"tres"}}},
        {"two pages untouched",
         {{"Capítulo 1 · Mi libro", "uno"}, {"Capítulo 2 · Mi libro", "dos"}},
         {{"Capítulo 1 · Mi libro", "uno"}, {"Capítulo 2 · Mi libro", "dos"}}},
        {"bare number on one page, one-line page counted twice",
         {{"alfa", "- 17 -"}, {"beta"}, {"gama"}},
         {{"alfa"}, {"beta"}, {"gama"}}},
        {"page numbers in any numerals, CJK ideographs included",
         {{"alfa", "\u0663\u0664"}, {"beta", "- \u5341\u4E8C -"}, {"gama", "\u216B"}},
         {{"alfa"}, {"beta"}, {"gama"}}},
        {"a line longer than 80 characters never counts",
         {{std::string(81, 'x'), "a"}, {std::string(81, 'x'), "b"}, {std::string(81, 'x'), "c"}},
         {{std::string(81, 'x'), "a"}, {std::string(81, 'x'), "b"}, {std::string(81, 'x'), "c"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(stripRunningHeadersAndFooters(c.in), c.out) << c.name;

    // "Fin" on six of ten pages is a running footer (threshold 5); on four it stays.
    const Pages six = stripRunningHeadersAndFooters(tenPages(6));
    for (const auto& page : six) EXPECT_NE(page.back(), "Fin");
    const Pages four = stripRunningHeadersAndFooters(tenPages(4));
    EXPECT_EQ(four[0].back(), "Fin");
    // All three lines are still there, so nothing else was taken from the page.
    EXPECT_EQ(four[0].size(), 3u);
}

TEST(PdfReading, TextPagesBecomeChaptersWithoutRunningLinesAndWithAttributes) {
    TempDir dir;
    PdfBook book{.title = "  El faro  ", .author = "Ana Ruiz"};
    for (int i = 1; i <= 3; ++i) {
        // The header and the bare number should go. The sentence between them also differs only in
        // its number, so its key repeats on each page, yet it must stay.
        book.pages.push_back(
            PdfPage{.lines = {"Capítulo " + std::to_string(i) + " · Mi libro",
                              "La lluvia caía sobre el andén número " + std::to_string(i) + ".",
                              std::to_string(i)}});
    }
    auto document = writeAndOpen(dir, book);
    ASSERT_TRUE(document);
    const PdfReading reading = readPdfChapters(*document);
    ASSERT_EQ(reading.status, PdfReading::Status::ok);
    // The blanks around the title in the document's attributes are trimmed.
    EXPECT_EQ(reading.title, "El faro");
    EXPECT_EQ(reading.author, "Ana Ruiz");
    ASSERT_EQ(reading.chapters.size(), 3u);
    for (int i = 1; i <= 3; ++i) {
        // Chapters are named after their pages, counted from 1, hence the index i - 1.
        EXPECT_EQ(reading.chapters[i - 1].chapterTitle, "Página " + std::to_string(i));
        EXPECT_EQ(reading.chapters[i - 1].paragraphs,
                  std::vector<std::string>{"La lluvia caía sobre el andén número " +
                                           std::to_string(i) + "."});
    }
}

TEST(PdfReading, ReadsAtMostTheFirst400Pages) {
    TempDir dir;
    PdfBook book;
    for (int i = 1; i <= 450; ++i) {
        // Longer than 80 characters, so that no line counts as a running line.
        book.pages.push_back(
            PdfPage{.lines = {"Una línea distinta en la página " + std::to_string(i) +
                              " que es bastante más larga que una cabecera corriente de libro"},
                    .fontSize = 8});
    }
    auto document = writeAndOpen(dir, book);
    ASSERT_TRUE(document);
    const PdfReading reading = readPdfChapters(*document);
    // The 50 pages past the limit are left out without an error; the last title shows that the
    // first 400 were kept and not some other selection.
    ASSERT_EQ(reading.chapters.size(), 400u);
    EXPECT_EQ(reading.chapters.back().chapterTitle, "Página 400");
    // A document without a title gives an empty one here; this function does not invent a
    // substitute.
    EXPECT_TRUE(reading.title.empty());
}

// All three files hold the same text, so only the encryption differs. An encrypted file whose
// password is empty opens without asking for one and must be read like a plain one.
TEST(PdfReading, LockedDocumentIsRefusedEncryptedButOpenIsRead) {
    TempDir dir;
    PdfBook book{.pages = {PdfPage{.lines = {"Un texto suficientemente largo para la capa."}}}};
    fixtures::writePdf(dir / "plain.pdf", book);
    fixtures::encryptPdf(dir / "plain.pdf", dir / "locked.pdf", "clave");
    fixtures::encryptPdf(dir / "plain.pdf", dir / "open.pdf", "");

    auto locked = PdfDocument::open(dir / "locked.pdf");
    // Opening a locked file succeeds. The lock is reported by the document and by the status of
    // the reading, which keeps it distinct from a broken file.
    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->isLocked());
    EXPECT_EQ(readPdfChapters(*locked).status, PdfReading::Status::locked);

    auto open = PdfDocument::open(dir / "open.pdf");
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->isLocked());
    const PdfReading reading = readPdfChapters(*open);
    ASSERT_EQ(reading.status, PdfReading::Status::ok);
    EXPECT_EQ(reading.chapters[0].paragraphs[0], "Un texto suficientemente largo para la capa.");
}

// Separates files that give no document at all from a valid one that has no pages.
TEST(PdfReading, UnopenableAndEmptyFilesGiveNoDocumentOrNoPages) {
    TempDir dir;
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };
    // The length is passed because the bytes begin with a null, at which a string built from the
    // bare literal would end.
    EXPECT_FALSE(
        PdfDocument::open(write("garbage.pdf", std::string("\x00\x01\x02 not a pdf at all", 21))));
    EXPECT_FALSE(PdfDocument::open(write("empty.pdf", "")));
    EXPECT_FALSE(PdfDocument::open(dir / "missing.pdf"));
    // A directory with a PDF's name exists on disk, so checking for existence alone would not be
    // enough.
    fs::create_directory(dir / "folder.pdf");
    EXPECT_FALSE(PdfDocument::open(dir / "folder.pdf"));

    // A catalogue with an empty page list and no cross-reference table. It must still open, so
    // that the missing pages are reported as noPages.
    const std::string zeroPages =
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[]/Count "
        "0>>endobj\n"
        "trailer<</Root 1 0 R>>\n%%EOF\n";
    auto document = PdfDocument::open(write("zero.pdf", zeroPages));
    ASSERT_TRUE(document);
    EXPECT_EQ(readPdfChapters(*document).status, PdfReading::Status::noPages);
}

// poppler keeps colour profiles that all its documents share and that its first
// graphics state creates without a lock: documents read on several threads at
// once are safe only because opening the first document has created them.
TEST(PdfDocumentSharedState, OpeningTheFirstDocumentCreatesPopplersSharedProfiles) {
    using Profile = std::shared_ptr<void>;
    // The profiles are static members reached by their mangled names. dlsym returns the address of
    // the smart pointer itself, not of the profile, and the test only asks whether it is set.
    const auto* sRGB =
        static_cast<const Profile*>(::dlsym(RTLD_DEFAULT, "_ZN8GfxState11sRGBProfileE"));
    const auto* xyz =
        static_cast<const Profile*>(::dlsym(RTLD_DEFAULT, "_ZN8GfxState10XYZProfileE"));
    // Without the symbol there is nothing to observe, so the test is skipped. The second profile
    // is optional: if its symbol is missing, it is left out of the check.
    if (!sRGB) GTEST_SKIP() << "this poppler keeps no shared colour profile";
    // A fresh process of its own, in which no document was opened before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child, which exits with 0 only if the profile was absent before,
    // the document opened and the profiles were there afterwards. The line on stderr shows which
    // of these failed.
    EXPECT_EXIT(
        {
            const bool before = static_cast<bool>(*sRGB);
            const bool opened = [] {
                // The directory belongs to the inner lambda, so it is removed before _Exit, which
                // runs no destructors.
                TempDir dir;
                return writeAndOpen(dir, PdfBook{.pages = {PdfPage{.lines = {"Una página."}}}}) !=
                       nullptr;
            }();
            const bool after = *sRGB && (!xyz || *xyz);
            std::fprintf(stderr, "created before: %d, opened: %d, created after: %d\n", before,
                         opened, after);
            std::_Exit(!before && opened && after ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Five characters would normally send the page to recognition, but a page 8 units wide gets no
// raster, so recognition has to return nothing instead of an empty text.
TEST(PdfReading, NarrowPageIsNotRecognisedAndKeepsItsShortTextLayer) {
    TempDir dir;
    PdfBook book{.pages = {PdfPage{.lines = {"Breve"}, .width = 8, .height = 600, .fontSize = 4}}};
    auto document = writeAndOpen(dir, book);
    ASSERT_TRUE(document);
    EXPECT_FALSE(ocrPageText(*document, 0, *TesseractEngine::create()));
}

// Dense vector art takes far longer to draw than its budget: such a page is
// skipped and counted at the budget, while the caller hears of every page.
TEST(PdfReadingSlow, PagesPastTheirRenderBudgetAreSkippedCountedAndNotWaitedFor) {
    TempDir dir;
    // The art page has no text lines, so it goes to recognition and has to be drawn. The page
    // between the two is long enough to be read from its text layer.
    const PdfPage art{.denseArtShapes = 30000};
    const PdfBook book{
        .pages = {art, PdfPage{.lines = {"Una página con su capa de texto completa."}}, art}};
    auto document = writeAndOpen(dir, book);
    ASSERT_TRUE(document);

    std::vector<IngestProgress> reports;
    PdfReadOptions options;
    // A single worker draws the pages one after the other, which keeps the two time measurements
    // comparable.
    options.maxRecognitionWorkers = 1;
    options.renderBudget = std::chrono::milliseconds(100);
    options.progress = [&](const IngestProgress& progress) { reports.push_back(progress); };
    const auto start = std::chrono::steady_clock::now();
    const PdfReading reading = readPdfChapters(*document, options);
    const auto budgeted = std::chrono::steady_clock::now() - start;
    // Both art pages are given up and yield no chapter, while the remaining one keeps its own page
    // number in its title.
    EXPECT_EQ(reading.skippedPages, 2);
    ASSERT_EQ(reading.chapters.size(), 1u);
    EXPECT_EQ(reading.chapters[0].chapterTitle, "Página 2");

    // There is one report for each page, in page order, whether the page was read or skipped.
    ASSERT_EQ(reports.size(), 3u);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].page, static_cast<int>(i) + 1);
        EXPECT_EQ(reports[i].pageCount, 3);
    }
    // The last report already carries the final count of skipped pages.
    EXPECT_EQ(reports.back().skippedPages, 2);

    // With time enough, the same page is drawn (and, holding no text, gives none).
    // The two art pages drawn in full would take twice that; at their budget the
    // whole book costs less, however loaded the machine is.
    options.renderBudget = std::chrono::seconds(30);
    // Limits the second reading to the first art page, so that the time measured is that of one
    // full drawing.
    options.maxPages = 1;
    const auto fullStart = std::chrono::steady_clock::now();
    EXPECT_EQ(readPdfChapters(*document, options).skippedPages, 0);
    const auto oneArtPageInFull = std::chrono::steady_clock::now() - fullStart;
    EXPECT_LT(budgeted, 2 * oneArtPageInFull);
}

TEST(PdfReadingSlow, ScannedPagesAreRecognisedInPageOrder) {
    TempDir dir;
    PdfBook book;
    // A different word on each page makes any exchange of results visible.
    const std::vector<std::string> words = {"Madrid", "Lluvia", "Estación", "Horizonte"};
    for (const std::string& word : words) {
        book.pages.push_back(PdfPage{.lines = {word + " bajo la niebla"},
                                     .width = 300,
                                     .height = 200,
                                     .fontSize = 20,
                                     .scannedDpi = 150});
    }
    auto document = writeAndOpen(dir, book);
    ASSERT_TRUE(document);
    // The substitute "x" makes a missing value fail: the text layer must be readable and empty,
    // which is what sends the page to recognition.
    ASSERT_EQ(document->pageText(0).value_or("x"), "");
    // Four workers may finish their four pages in any order; the chapters must follow the pages
    // nonetheless.
    const PdfReading reading = readPdfChapters(*document, {.maxRecognitionWorkers = 4});
    ASSERT_EQ(reading.status, PdfReading::Status::ok);
    ASSERT_EQ(reading.chapters.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        ASSERT_EQ(reading.chapters[i].paragraphs.size(), 1u);
        EXPECT_EQ(reading.chapters[i].paragraphs[0], words[i] + " bajo la niebla");
    }
}

TEST(PdfReadingSlow, PagesWithFewerThan24CharactersAreRecognised) {
    TempDir dir;
    PdfBook book;
    // The picture says one thing, the invisible text layer another.
    for (const std::string& layer : {std::string(23, 'x'), std::string(24, 'x')}) {
        // Both pages show the same picture and differ by one character in the hidden layer, which
        // tells the two sources apart and pins the limit exactly.
        book.pages.push_back(PdfPage{.lines = {"Molinos de viento"},
                                     .width = 300,
                                     .height = 200,
                                     .fontSize = 20,
                                     .scannedDpi = 150,
                                     .whiteLines = {layer}});
    }
    auto document = writeAndOpen(dir, book);
    ASSERT_TRUE(document);
    const PdfReading reading = readPdfChapters(*document, {.maxRecognitionWorkers = 2});
    ASSERT_EQ(reading.chapters.size(), 2u);
    // With 23 characters the layer is too short, so the text comes from the picture.
    EXPECT_EQ(reading.chapters[0].paragraphs, std::vector<std::string>{"Molinos de viento"});
    // With 24 characters the layer is used as it is, even though the picture says something else.
    EXPECT_EQ(reading.chapters[1].paragraphs, std::vector<std::string>{std::string(24, 'x')});
}

}  // namespace
}  // namespace zorv::ingest
