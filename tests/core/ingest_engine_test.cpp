/*
 * Runs BookIngestionEngine::ingest on real files and checks which of its three outcomes comes
 * back: a success, a failure with a message in two languages, or a refusal of a protected book.
 * Each test writes its files into its own temporary folder, calls the engine with a path, and
 * unpacks the returned variant with the two helpers or with std::get_if. The file extension picks
 * the reader, so many cases pair a known extension with content that does not suit it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/epub_builder.h"
#include "fixtures/pdf_builder.h"
#include "ingest/book_ingestion_engine.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

class IngestEngine : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal. The path member copies the result before the array goes out of
        // scope.
        char pattern[] = "/tmp/zorv-ingest-XXXXXX";
        m_dir = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is returned and read by the engine.
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
        return m_dir / name;
    }
    fs::path writeBytes(const std::string& name, const fixtures::Bytes& bytes) const {
        return write(name, std::string(bytes.begin(), bytes.end()));
    }
    // Builds a path without creating anything, which is how the cases for missing files get
    // theirs.
    fs::path path(const std::string& name) const { return m_dir / name; }

    fs::path m_dir;
};

// Holds bare pointers, so it should be filled from string literals, which live as long as the
// program.
struct Expected {
    const char* es;
    const char* en;
};
constexpr Expected kUnsupported{
    "Formato no compatible. Importa un libro libre de DRM en EPUB, PDF, TXT o Markdown.",
    "Unsupported format. Import a DRM-free book in EPUB, PDF, TXT, or Markdown."};
constexpr Expected kTextUnreadable{"No se pudo leer este documento de texto.",
                                   "Could not read this text document."};
constexpr Expected kTextEmpty{"El archivo de texto está vacío.", "The text file is empty."};
constexpr Expected kEpubUnreadable{
    "No se pudo leer este archivo EPUB. Verifica que no esté dañado.",
    "Could not read this EPUB file. Please check that it is not corrupted."};
constexpr Expected kEpubNoText{"El archivo EPUB no contiene texto legible.",
                               "This EPUB file contains no readable text."};
constexpr Expected kPdfUnopenable{"No se pudo abrir este archivo PDF.",
                                  "Could not open this PDF file."};
constexpr Expected kPdfNoPages{"El PDF no contiene páginas legibles.",
                               "The PDF contains no readable pages."};
constexpr Expected kPdfNoText{"No se detectó texto extraíble en el PDF.",
                              "No extractable text was found in this PDF."};

// A failed ASSERT_TRUE leaves this helper and not the calling test, so a table goes on with its
// next case; `what` tells which case failed.
void expectFailure(const BookIngestionOutcome& outcome, const Expected& expected,
                   const std::string& what) {
    const auto* failure = std::get_if<IngestionFailure>(&outcome);
    ASSERT_TRUE(failure) << what;
    EXPECT_EQ(failure->messageES, expected.es) << what;
    EXPECT_EQ(failure->messageEN, expected.en) << what;
}

// Takes the outcome by value so that the success can be moved out. ASSERT macros cannot be used in
// a function that returns a value, so a wrong outcome is recorded and an empty success is
// returned; callers check the number of beats before they index them.
IngestionSuccess expectSuccess(BookIngestionOutcome outcome) {
    auto* success = std::get_if<IngestionSuccess>(&outcome);
    EXPECT_TRUE(success);
    return success ? std::move(*success) : IngestionSuccess{};
}

TEST_F(IngestEngine, PlainTextAndMarkdownByLowerCasedExtension) {
    struct Case {
        const char* name;
        BookSourceFormat format;
    };
    // The last name has several dots: the extension after the final one picks the format, and the
    // title keeps the rest, "Notas.del.viaje".
    const Case cases[] = {{"Libro.TXT", BookSourceFormat::text},
                          {"Notas.MD", BookSourceFormat::markdown},
                          {"Notas.del.viaje.markdown", BookSourceFormat::markdown}};
    for (const Case& c : cases) {
        // One gap uses line feeds and the other uses carriage return pairs, and both must separate
        // paragraphs, which gives three beats.
        const fs::path file = write(
            c.name, "# Un título de prueba\n\nLa lluvia caía sin pausa.\r\n\r\nOtra línea más.");
        const IngestionSuccess success = expectSuccess(BookIngestionEngine::ingest(file));
        EXPECT_EQ(success.book.format, c.format) << c.name;
        EXPECT_EQ(success.book.titleES, fs::path(c.name).stem().string());
        EXPECT_EQ(success.book.author, "Biblioteca Local");
        EXPECT_EQ(success.book.sourcePath, std::optional<std::string>(file.string()));
        ASSERT_EQ(success.beats.size(), 3u);
        // The heading mark stays in the text, for Markdown as well as for plain text, and a
        // heading does not start a chapter.
        EXPECT_EQ(success.beats[0].textES, "# Un título de prueba");
        for (const auto& beat : success.beats) {
            EXPECT_EQ(beat.chapterIndex, 1);
            EXPECT_EQ(beat.chapterTitleES, "Capítulo 1");
        }
        EXPECT_GT(success.elapsedMs, 0.0);
    }
}

TEST_F(IngestEngine, UnusableFilesFailWithBothMessages) {
    // A folder with a supported extension passes the format check and has to fail at reading.
    fs::create_directory(path("carpeta.txt"));
    struct Case {
        fs::path file;
        Expected expected;
    };
    // Each reader has a separate message for input it cannot read and for input that is readable
    // but empty, and the table covers both sides. The Latin-1 literal is split because the "a"
    // after \xf1 would be read as another hex digit. The binary one passes its length, since a
    // string built from a bare pointer would stop at the first zero byte. The last PDF has a valid
    // catalogue with no pages, so it opens and then fails later than the broken one.
    const Case cases[] = {
        {write("notas.mdown", "Texto suficiente para un párrafo."), kUnsupported},
        {write("libro.rtf", "{\\rtf1 Texto}"), kUnsupported},
        {write("sinextension", "Texto suficiente para un párrafo."), kUnsupported},
        {write("blancos.txt", "   \n\n \t \n\n\n   "), kTextEmpty},
        {write("vacio.md", ""), kTextEmpty},
        {write("latin1.txt",
               "Canci\xf3n de la ma\xf1"
               "ana, con acentos."),
         kTextUnreadable},
        {write("binario.txt", std::string("PK\x03\x04\x00\x00\x00binario con ceros", 24)),
         kTextUnreadable},
        {path("desaparecido.txt"), kTextUnreadable},
        {path("carpeta.txt"), kTextUnreadable},
        {write("roto.epub", "esto no es un zip"), kEpubUnreadable},
        {path("desaparecido.epub"), kEpubUnreadable},
        {writeBytes("vacio.epub", fixtures::buildEpub({.chapters = {{"", {}}}})), kEpubNoText},
        {write("roto.pdf", "%PDF-1.4 esto no es un pdf"), kPdfUnopenable},
        {path("desaparecido.pdf"), kPdfUnopenable},
        {write("cero.pdf",
               "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 "
               "obj<</Type/Pages/Kids[]/Count 0>>endobj\n"
               "trailer<</Root 1 0 R>>\n%%EOF\n"),
         kPdfNoPages},
    };
    for (const Case& c : cases)
        expectFailure(BookIngestionEngine::ingest(c.file), c.expected, c.file.filename());
}

// Files past the 1 GiB a book may take say so; sparse files, so nothing is
// written to the disk.
TEST_F(IngestEngine, FilesOverTheSizeCapSayTheyAreTooLarge) {
    struct Case {
        const char* name;
        Expected expected;
    };
    const Case cases[] = {
        {"enorme.txt",
         {"Este documento de texto es demasiado grande para importarlo (más de 1 GB).",
          "This text document is too large to import (over 1 GB)."}},
        {"enorme.md",
         {"Este documento de texto es demasiado grande para importarlo (más de 1 GB).",
          "This text document is too large to import (over 1 GB)."}},
        {"enorme.epub",
         {"Este archivo EPUB supera el tamaño que Zorvane puede importar.",
          "This EPUB file is larger than Zorvane can import."}},
    };
    for (const Case& c : cases) {
        // The start of the file is ordinary text; what makes it unusable is the size set next.
        write(c.name, "Texto suficiente para un párrafo.");
        // One byte past the limit: 1,073,741,824 + 1. The added part reads as zero bytes, which
        // the text reader would call unreadable, so the size has to be checked before the content
        // for this message to appear.
        fs::resize_file(path(c.name), (std::uintmax_t{1} << 30) + 1);
        expectFailure(BookIngestionEngine::ingest(path(c.name)), c.expected, c.name);
    }
}

TEST_F(IngestEngine, PdfImportTellsItsCallerPageByPage) {
    fixtures::PdfBook book;
    // Three pages of one line each, so that a report for each page can be told from a single
    // report at the end.
    for (const char* word : {"uno", "dos", "tres"})
        book.pages.push_back({.lines = {std::string("Página de texto número ") + word + "."}});
    fixtures::writePdf(path("tres.pdf"), book);
    std::vector<std::pair<int, int>> reports;
    expectSuccess(BookIngestionEngine::ingest(
        path("tres.pdf"),
        [&](const ingest::IngestProgress& p) { reports.emplace_back(p.page, p.pageCount); }));
    // Page numbers start at 1, the total is known from the first report on, and the last page is
    // reported too.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(IngestEngine, CarriageReturnsAloneEndLinesLikeLineFeeds) {
    // The long first line makes this a block whose lines become beats of their own. With the two
    // short paragraphs before it, that gives the five texts expected below, which would run
    // together if a lone carriage return did not end a line.
    const std::string block = std::string(430, 'a') + "\rSegunda línea del bloque.\rTercera línea.";
    const IngestionSuccess success = expectSuccess(BookIngestionEngine::ingest(
        write("antiguo.txt", "Primer párrafo del texto.\r\rSegundo párrafo.\r\n\r\n" + block)));
    std::vector<std::string> texts;
    for (const auto& beat : success.beats) texts.push_back(beat.textES);
    EXPECT_EQ(texts, (std::vector<std::string>{"Primer párrafo del texto.", "Segundo párrafo.",
                                               std::string(430, 'a'), "Segunda línea del bloque.",
                                               "Tercera línea."}));
}

TEST_F(IngestEngine, ProtectedBooksAreRefusedWithTheirReason) {
    // Starts from a layout that would import normally, so the added member is the sole cause of
    // the refusal.
    fixtures::ZipLayout layout =
        fixtures::epubLayout({.chapters = {{"Uno", {"Texto libre de la obra."}}}});
    // The document is an empty element: the presence of this member is enough.
    layout.members.push_back(
        {.name = "META-INF/rights.xml", .content = fixtures::bytesOf("<rights/>")});
    const auto epub =
        BookIngestionEngine::ingest(writeBytes("cerrado.epub", fixtures::buildZip(layout)));
    // A refusal is its own alternative of the variant, so callers that look just for success and
    // failure would miss it.
    const auto* refusal = std::get_if<IngestionDrmProtected>(&epub);
    ASSERT_TRUE(refusal);
    // Holds the bare file name, not the path that was passed in.
    EXPECT_EQ(refusal->info.fileName, "cerrado.epub");
    EXPECT_EQ(refusal->info.format, BookSourceFormat::epub);
    EXPECT_EQ(refusal->info.reasonEN,
              "This EPUB file contains a digital rights protection lock (DRM). Zorvane respects "
              "copyright and never "
              "bypasses or removes DRM protection.");

    // The unprotected PDF is written first as the source for the encrypted copy, whose upper-case
    // extension must still reach the PDF reader.
    fixtures::writePdf(path("plano.pdf"),
                       {.pages = {{.lines = {"Un texto con capa de texto suficiente."}}}});
    fixtures::encryptPdf(path("plano.pdf"), path("Cerrado.PDF"), "clave");
    const auto pdf = BookIngestionEngine::ingest(path("Cerrado.PDF"));
    const auto* locked = std::get_if<IngestionDrmProtected>(&pdf);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->info.fileName, "Cerrado.PDF");
    EXPECT_EQ(locked->info.format, BookSourceFormat::pdf);
    EXPECT_EQ(locked->info.reasonES,
              "Este documento PDF está protegido con cifrado o contraseña DRM. Zorvane nunca "
              "intenta descifrar ni "
              "evadir archivos protegidos.");
}

TEST_F(IngestEngine, EpubAndPdfBooksCarryTheirAttributesOrDefaults) {
    const auto epub = BookIngestionEngine::ingest(writeBytes(
        "novela.epub", fixtures::buildEpub(
                           {.title = "La niebla",
                            .author = "Ana Ruiz",
                            .chapters = {{"Capítulo uno", {"Holmes: Venga, Watson, deprisa."}}}})));
    const IngestionSuccess book = expectSuccess(epub);
    EXPECT_EQ(book.book.titleEN, "La niebla");
    EXPECT_EQ(book.book.author, "Ana Ruiz");
    EXPECT_EQ(book.book.format, BookSourceFormat::epub);
    // The chapter has a title and one paragraph, and both become beats, so the spoken line is at
    // index 1.
    ASSERT_EQ(book.beats.size(), 2u);
    EXPECT_EQ(book.beats[1].speakerName, "Holmes");

    fixtures::writePdf(
        path("Informe anual.pdf"),
        {.pages = {{.lines = {"Primera página con texto suficiente."}}}, .author = "   "});
    const IngestionSuccess pdf =
        expectSuccess(BookIngestionEngine::ingest(path("Informe anual.pdf")));
    // No title was set in the PDF, so the file name without its extension is used. An author of
    // three spaces counts as missing and gives a default that differs from the one for text files.
    EXPECT_EQ(pdf.book.titleES, "Informe anual");
    EXPECT_EQ(pdf.book.author, "Biblioteca Personal");
    EXPECT_EQ(pdf.book.format, BookSourceFormat::pdf);
    ASSERT_EQ(pdf.beats.size(), 1u);
    // Each PDF page is treated as a chapter and takes its title from the page number.
    EXPECT_EQ(pdf.beats[0].chapterTitleES, "Página 1");

    // A page that is too narrow to recognise keeps its short text layer: no text at all.
    fixtures::writePdf(path("estrecho.pdf"),
                       {.pages = {{.lines = {"x"}, .width = 8, .height = 600, .fontSize = 4}}});
    // The page itself exists, so the message is about missing text and not about missing pages.
    expectFailure(BookIngestionEngine::ingest(path("estrecho.pdf")), kPdfNoText, "estrecho.pdf");
}

}  // namespace
}  // namespace zorv
