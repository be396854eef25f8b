// A file whose name is not UTF-8 (a Latin-1 name copied from an old disk) must
// still give a book that can be stored: the text taken from its name is
// repaired, never carried as raw bytes that the JSON encoder refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/epub_builder.h"
#include "fixtures/pdf_builder.h"
#include "ingest/book_ingestion_engine.h"
#include "model/model_json.h"
#include "text/utf8_repair.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// "café noir" with the é as its single Latin-1 byte.
const std::string kLatin1Stem = "caf\xE9 noir";
// The one invalid byte becomes one replacement character, and the valid text around it is
// unchanged.
const std::string kRepairedStem = "caf\uFFFD noir";

class IngestFileNameText : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorv-ingest-names-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a string literal.
        m_dir = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path write(const std::string& name, const fixtures::Bytes& bytes) const {
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned.
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return m_dir / name;
    }

    fs::path m_dir;
};

// Covers the formats whose title falls back to the file name. The EPUB is given an empty title for
// that reason, and the Markdown heading "Uno" must not become the book title.
TEST_F(IngestFileNameText, BooksNamedByAnInvalidFileNameAreStorable) {
    struct Case {
        const char* extension;
        fixtures::Bytes bytes;
    };
    const std::vector<Case> cases = {
        {".txt", fixtures::bytesOf("Era una noche oscura y tormentosa en la ciudad.")},
        {".md", fixtures::bytesOf("# Uno\n\nEra una noche oscura y tormentosa en la ciudad.")},
        {".epub",
         fixtures::buildEpub(
             {.title = "", .chapters = {{"Uno", {"Era una noche oscura y tormentosa."}}}})},
    };
    for (const Case& c : cases) {
        const fs::path file = write(kLatin1Stem + c.extension, c.bytes);
        const BookIngestionOutcome outcome = BookIngestionEngine::ingest(file);
        // The pointer refers into outcome, which therefore has to stay alive while success is
        // used.
        const auto* success = std::get_if<IngestionSuccess>(&outcome);
        ASSERT_TRUE(success) << c.extension;
        EXPECT_EQ(success->book.titleES, kRepairedStem) << c.extension;
        EXPECT_EQ(success->book.titleEN, kRepairedStem) << c.extension;
        ASSERT_TRUE(success->book.sourcePath.has_value());
        // The expected path goes through the same repair as the title. The stored path is text for
        // the record and, for such a name, no longer matches the bytes on disk.
        EXPECT_EQ(*success->book.sourcePath, text::makeValidUtf8(file.string())) << c.extension;
        // Encoding is the step that refuses invalid UTF-8; decoding the result also shows that the
        // record can be read back.
        EXPECT_NO_THROW(decodeBookRecord(encodeBookRecord(success->book))) << c.extension;
    }

    // The PDF sets no title of its own either, so its title has to come from the repaired stem.
    fixtures::writePdf(m_dir / (kLatin1Stem + ".pdf"),
                       {.pages = {{.lines = {"Primera página con texto suficiente."}}}});
    const BookIngestionOutcome pdf = BookIngestionEngine::ingest(m_dir / (kLatin1Stem + ".pdf"));
    const auto* book = std::get_if<IngestionSuccess>(&pdf);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->book.titleES, kRepairedStem);
    EXPECT_NO_THROW(encodeBookRecord(book->book));
}

// A refusal carries the file name as well, by a different route from a stored book, so it needs
// its own check for both formats.
TEST_F(IngestFileNameText, RefusalsNameTheFileInValidText) {
    fixtures::ZipLayout layout =
        fixtures::epubLayout({.chapters = {{"Uno", {"Texto libre de la obra."}}}});
    // The rights file is what turns this otherwise readable book into a refusal.
    layout.members.push_back(
        {.name = "META-INF/rights.xml", .content = fixtures::bytesOf("<rights/>")});
    const BookIngestionOutcome epub =
        BookIngestionEngine::ingest(write(kLatin1Stem + ".epub", fixtures::buildZip(layout)));
    const auto* refusal = std::get_if<IngestionDrmProtected>(&epub);
    ASSERT_TRUE(refusal);
    // Unlike a title, the name in a refusal keeps its extension.
    EXPECT_EQ(refusal->info.fileName, kRepairedStem + ".epub");

    fixtures::writePdf(m_dir / "plano.pdf",
                       {.pages = {{.lines = {"Un texto con capa de texto suficiente."}}}});
    // The source has a plain name, so the Latin-1 bytes first appear in the encrypted copy. Its
    // password, which the import is not given, makes the book locked.
    fixtures::encryptPdf(m_dir / "plano.pdf", m_dir / (kLatin1Stem + ".pdf"), "clave");
    const BookIngestionOutcome pdf = BookIngestionEngine::ingest(m_dir / (kLatin1Stem + ".pdf"));
    const auto* locked = std::get_if<IngestionDrmProtected>(&pdf);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->info.fileName, kRepairedStem + ".pdf");
}

}  // namespace
}  // namespace zorv
