// From a file on disk to a search hit: each kind of book is imported, stored
// in an in-memory library and found again by a known sentence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/epub_builder.h"
#include "fixtures/pdf_builder.h"
#include "ingest/book_ingestion_engine.h"
#include "library/zorvane_index.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so each one starts with an empty library
// and a directory of its own.
class IngestIntoLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorv-e2e-XXXXXX";
        // mkdtemp replaces the X characters in the array itself, which is why the pattern is not a
        // string literal.
        m_dir = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Imports the file, stores the book and searches for `query` in it; the
    // texts of the beats found.
    std::vector<std::string> importAndSearch(const fs::path& file, const std::string& query) {
        BookIngestionOutcome outcome = BookIngestionEngine::ingest(file);
        auto* success = std::get_if<IngestionSuccess>(&outcome);
        // An ASSERT would not compile here, because it returns nothing from a function that has a
        // result. The failure is recorded first, and the empty list returned below then fails the
        // caller's check too.
        EXPECT_TRUE(success) << file;
        if (!success) return {};
        m_index.upsert(success->book, success->beats);
        // Confirms that the book was stored before the search, which separates a failed store from
        // a failed search.
        EXPECT_TRUE(m_index.loadBook(success->book.id).has_value());
        std::vector<std::string> found;
        // The search is limited to this book's id and to five hits, so text from a book imported
        // earlier in the same test cannot satisfy the check.
        for (const SceneBeat& beat :
             m_index.searchBeats(query, success->book.id, std::nullopt, 5)) {
            found.push_back(beat.textES);
        }
        return found;
    }

    fs::path m_dir;
    ZorvaneIndex m_index{std::nullopt};
};

// Looks for part of a text, since a beat may hold more than the sentence sought. An empty list
// gives false, so a search without hits fails the test.
bool anyContains(const std::vector<std::string>& texts, const std::string& needle) {
    for (const auto& text : texts) {
        if (text.find(needle) != std::string::npos) return true;
    }
    return false;
}

// The three books go into one library in turn, and each is searched right after its import.
TEST_F(IngestIntoLibrary, EpubTextAndMarkdownBooksAreFoundBySearch) {
    const fixtures::Bytes epub = fixtures::buildEpub(
        {.chapters = {
             {"Capítulo primero",
              {"La niebla cubría el puerto de Valparaíso.", "Nadie esperaba el barco."}},
             {"Capítulo segundo", {"El farolero encendió la última lámpara del muelle."}}}});
    std::ofstream(m_dir / "novela.epub", std::ios::binary)
        .write(reinterpret_cast<const char*>(epub.data()),
               static_cast<std::streamsize>(epub.size()));
    // The query words are apart in the sentence and need not form a phrase. The sentence sits in
    // the second chapter, so text past the first one has to be indexed.
    EXPECT_TRUE(anyContains(importAndSearch(m_dir / "novela.epub", "farolero lámpara"),
                            "El farolero encendió la última lámpara del muelle."));

    // The temporary stream closes the file at the end of the statement, before the import opens
    // it.
    std::ofstream(m_dir / "diario.txt")
        << "Primera entrada del diario de viaje.\n\nEl tranvía subía despacio por la colina.\n";
    EXPECT_TRUE(anyContains(importAndSearch(m_dir / "diario.txt", "tranvía colina"),
                            "El tranvía subía despacio"));

    std::ofstream(m_dir / "notas.md")
        << "# Notas de campo\n\nLas golondrinas volvieron antes de abril.\n";
    EXPECT_TRUE(anyContains(importAndSearch(m_dir / "notas.md", "golondrinas"),
                            "Las golondrinas volvieron"));
    // Three separate entries show that no import replaced an earlier one, as a shared id would.
    EXPECT_EQ(m_index.listBooks().size(), 3u);
}

// The sentence searched for is on the second page, so reading only the first would fail.
TEST_F(IngestIntoLibrary, TextPdfIsFoundBySearch) {
    fixtures::writePdf(m_dir / "ensayo.pdf",
                       {.pages = {{.lines = {"El relojero de Praga trabajaba de noche."}},
                                  {.lines = {"Su taller olía a aceite y a madera vieja."}}},
                        .title = "Ensayo"});
    EXPECT_TRUE(anyContains(importAndSearch(m_dir / "ensayo.pdf", "taller madera"),
                            "Su taller olía a aceite"));
}

TEST_F(IngestIntoLibrary, ScannedPdfIsRecognisedAndFoundBySearchSlow) {
    // The page is drawn as a 150 dpi picture, so its words can only reach the index through text
    // recognition.
    fixtures::writePdf(m_dir / "escaneado.pdf",
                       {.pages = {{.lines = {"Los molinos giraban bajo el viento"},
                                   .width = 400,
                                   .height = 200,
                                   .fontSize = 20,
                                   .scannedDpi = 150}}});
    // Only the first words of the line are compared, which leaves room for a slip of the
    // recogniser near its end.
    EXPECT_TRUE(anyContains(importAndSearch(m_dir / "escaneado.pdf", "molinos viento"),
                            "Los molinos giraban"));
}

}  // namespace
}  // namespace zorv
