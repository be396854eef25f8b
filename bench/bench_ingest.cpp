// Ingestion benchmark: our import of a generated book as EPUB, as a text-layer
// PDF, as a scanned PDF and as plain text, side by side with the common tools
// that do the same work on the same files in the same run (pandoc and
// `unzip -p` for EPUB, pdftotext for PDF, the tesseract command page after
// page for recognition). Prints Google Benchmark's table, then one summary
// table of medians with the ratios.
//
// Given book files on the command line it benchmarks nothing and prints, for
// each file, the outcome of its import and the time it took.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/epub_builder.h"
#include "fixtures/pdf_builder.h"
#include "ingest/book_ingestion_engine.h"

namespace {

namespace fs = std::filesystem;
using namespace zorv;

// A deterministic stream of Spanish-looking prose.
class ProseGenerator {
public:
    std::string word() {
        static const std::vector<std::string> words = {
            "la",        "el",       "de",       "que",      "y",        "en",      "un",
            "una",       "noche",    "lluvia",   "camino",   "puerta",   "casa",    "ciudad",
            "silencio",  "mirada",   "luz",      "sombra",   "viento",   "mar",     "río",
            "tiempo",    "carta",    "reloj",    "tren",     "estación", "calle",   "ventana",
            "jardín",    "palabra",  "recuerdo", "invierno", "verano",   "montaña", "pregunta",
            "respuesta", "misterio", "historia", "corazón",  "mañana",   "tarde",   "piedra",
            "camisa",    "sombrero", "caballo",  "bosque",   "puente",   "libro",   "página",
            "cielo",     "estrella", "fuego",    "agua",     "tierra",   "voz",     "mano",
            "ojos",      "rostro",   "hermano",  "amigo",    "viajero",  "doctor",  "capitán",
            "señora",    "caminaba", "miraba",   "decía",    "esperaba", "pensaba", "sabía",
            "llegó",     "salió",    "volvió",   "abrió",    "cerró",    "escuchó", "antiguo",
            "oscuro",    "claro",    "largo",    "breve",    "frío",     "cálido",  "lento",
            "rápido",    "sobre",    "bajo",     "entre",    "hacia",    "desde",   "junto",
            "lejos",     "cerca",    "siempre",  "nunca",    "todavía"};
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return words[(m_state >> 33) % words.size()];
    }
    std::string sentence(int words) {
        std::string out;
        for (int i = 0; i < words; ++i) {
            std::string w = word();
            if (i == 0) w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
            if (i > 0) out += ' ';
            out += w;
        }
        return out + ".";
    }
    std::string paragraph(int words) {
        std::string out;
        while (words > 0) {
            const int n = std::min(words, 12);
            if (!out.empty()) out += ' ';
            out += sentence(n);
            words -= n;
        }
        return out;
    }

private:
    std::uint64_t m_state = 42;
};

struct Fixtures {
    fs::path dir;
    fs::path epub, textPdf, scannedPdf, text;
    std::vector<fs::path> scannedImages;
    std::string scannedTruth;
};

Fixtures& fixturesInstance() {
    static Fixtures f;
    return f;
}

void makeFixtures() {
    Fixtures& f = fixturesInstance();
    char pattern[] = "/tmp/zorv-bench-ingest-XXXXXX";
    f.dir = ::mkdtemp(pattern);
    ProseGenerator prose;

    // About 120,000 words in 30 chapters.
    fixtures::EpubBook book{.title = "Libro de prueba", .author = "Banco de pruebas"};
    for (int c = 1; c <= 30; ++c) {
        fixtures::EpubChapter chapter{.heading = "Capítulo " + std::to_string(c), .paragraphs = {}};
        for (int p = 0; p < 50; ++p) chapter.paragraphs.push_back(prose.paragraph(80));
        book.chapters.push_back(std::move(chapter));
    }
    f.epub = f.dir / "book.epub";
    const fixtures::Bytes epubBytes = fixtures::buildEpub(book);
    std::ofstream(f.epub, std::ios::binary)
        .write(reinterpret_cast<const char*>(epubBytes.data()),
               static_cast<std::streamsize>(epubBytes.size()));

    // 300 beat pages of plain text: 900 paragraphs.
    f.text = f.dir / "book.txt";
    {
        std::ofstream out(f.text);
        for (int p = 0; p < 900; ++p) out << prose.paragraph(60) << "\n\n";
    }

    // About 160 text-layer pages of 45 lines each, with a running header and
    // page numbers as books have them.
    fixtures::PdfBook pdf{.title = "Libro de prueba", .author = "Banco de pruebas"};
    for (int page = 1; page <= 160; ++page) {
        fixtures::PdfPage p{.fontSize = 9};
        p.lines.push_back("Libro de prueba · Capítulo " + std::to_string((page - 1) / 6 + 1));
        for (int line = 0; line < 45; ++line) p.lines.push_back(prose.sentence(13));
        p.lines.push_back(std::to_string(page));
        pdf.pages.push_back(std::move(p));
    }
    f.textPdf = f.dir / "book.pdf";
    fixtures::writePdf(f.textPdf, pdf);

    // Five scanned pages at 300 dpi.
    fixtures::PdfBook scanned;
    for (int page = 0; page < 5; ++page) {
        fixtures::PdfPage p{.fontSize = 13, .scannedDpi = 300};
        for (int line = 0; line < 30; ++line) {
            p.lines.push_back(prose.sentence(8));
            f.scannedTruth += p.lines.back() + "\n";
        }
        scanned.pages.push_back(std::move(p));
    }
    f.scannedPdf = f.dir / "scanned.pdf";
    fixtures::writePdf(f.scannedPdf, scanned);
    // The peer reads the same pixels our import recognises: 612 x 792 points at
    // twice their size, 144 dots per inch.
    const std::string render =
        "pdftoppm -r 144 -gray '" + f.scannedPdf.string() + "' '" + (f.dir / "page").string() + "'";
    if (std::system(render.c_str()) != 0) std::cerr << "pdftoppm failed\n";
    for (const auto& entry : fs::directory_iterator(f.dir)) {
        if (entry.path().extension() == ".pgm") f.scannedImages.push_back(entry.path());
    }
    std::sort(f.scannedImages.begin(), f.scannedImages.end());
}

void runOrFail(const std::string& command, benchmark::State& state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

void ingestOrFail(const fs::path& file, benchmark::State& state) {
    const BookIngestionOutcome outcome = BookIngestionEngine::ingest(file);
    if (!std::holds_alternative<IngestionSuccess>(outcome)) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(outcome);
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The tesseract command on every page image in turn; `environment` goes before
// the command (OMP_THREAD_LIMIT=1 keeps it to one thread).
std::string tesseractPageByPage(const std::string& environment = "") {
    const Fixtures& f = fixturesInstance();
    std::string all;
    for (const fs::path& image : f.scannedImages) {
        const fs::path out = image.string() + ".txt";
        const std::string command =
            environment + "tesseract " + quoted(image) + " " + quoted(image) + " -l spa+eng >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return {};
        std::ifstream in(out);
        all += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return all;
}

void registerBenchmarks() {
    const Fixtures& f = fixturesInstance();
    auto heavy = [](benchmark::internal::Benchmark* b) {
        b->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    auto light = [](benchmark::internal::Benchmark* b) {
        b->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    light(benchmark::RegisterBenchmark("text/zorvane", [&](benchmark::State& s) {
        for (auto _ : s) ingestOrFail(f.text, s);
    }));
    light(benchmark::RegisterBenchmark("epub/zorvane", [&](benchmark::State& s) {
        for (auto _ : s) ingestOrFail(f.epub, s);
    }));
    light(benchmark::RegisterBenchmark("epub/unzip -p", [&](benchmark::State& s) {
        for (auto _ : s) runOrFail("unzip -p " + quoted(f.epub) + " 'OEBPS/*' >/dev/null", s);
    }));
    heavy(benchmark::RegisterBenchmark("epub/pandoc", [&](benchmark::State& s) {
        for (auto _ : s)
            runOrFail("pandoc -f epub -t plain " + quoted(f.epub) + " -o /dev/null", s);
    }));
    light(benchmark::RegisterBenchmark("pdf/zorvane", [&](benchmark::State& s) {
        for (auto _ : s) ingestOrFail(f.textPdf, s);
    }));
    light(benchmark::RegisterBenchmark("pdf/pdftotext", [&](benchmark::State& s) {
        for (auto _ : s) runOrFail("pdftotext -l 400 " + quoted(f.textPdf) + " /dev/null", s);
    }));
    heavy(benchmark::RegisterBenchmark("ocr/zorvane", [&](benchmark::State& s) {
        for (auto _ : s) ingestOrFail(f.scannedPdf, s);
    }));
    heavy(benchmark::RegisterBenchmark("ocr/tesseract", [&](benchmark::State& s) {
        for (auto _ : s) {
            if (tesseractPageByPage().empty()) s.SkipWithError("tesseract failed");
        }
    }));
    heavy(benchmark::RegisterBenchmark("ocr/tesseract, one thread", [&](benchmark::State& s) {
        for (auto _ : s) {
            if (tesseractPageByPage("OMP_THREAD_LIMIT=1 ").empty()) s.SkipWithError("tesseract failed");
        }
    }));
}

// Keeps the median real time of every benchmark while printing as usual.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> m_medians;
};

std::set<std::string> wordsOf(const std::string& text) {
    std::set<std::string> words;
    std::string word;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || u >= 0x80) {
            word += static_cast<char>(std::tolower(u));
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    if (!word.empty()) words.insert(word);
    return words;
}

double share(const std::set<std::string>& found, const std::set<std::string>& truth) {
    std::size_t hits = 0;
    for (const auto& w : truth) hits += found.count(w);
    return truth.empty() ? 0
                         : 100.0 * static_cast<double>(hits) / static_cast<double>(truth.size());
}

void printSummary(const std::map<std::string, double>& m) {
    auto at = [&](const std::string& name) {
        const auto it = m.find(name);
        return it == m.end() ? 0.0 : it->second;
    };
    std::printf(
        "\n| measured | ours (ms) | peer | peer (ms) | peer / ours | goal "
        "|\n|---|---|---|---|---|---|\n");
    auto row = [&](const char* what, const char* ours, const char* peer, const char* goal) {
        const double a = at(ours);
        const double b = at(peer);
        std::printf("| %s | %.1f | %s | %.1f | %.2f | %s |\n", what, a, peer, b,
                    a > 0 ? b / a : 0.0, goal);
    };
    row("EPUB, 120,000 words, 30 chapters", "epub/zorvane", "epub/pandoc", ">= 10");
    row("EPUB, same members (floor)", "epub/zorvane", "epub/unzip -p", "-");
    row("PDF, 160 text pages", "pdf/zorvane", "pdf/pdftotext", ">= 0.67");
    row("scanned PDF, 5 pages", "ocr/zorvane", "ocr/tesseract", ">= 4");
    row("scanned PDF, 5 pages", "ocr/zorvane", "ocr/tesseract, one thread", ">= 4");
    std::printf("| plain text, 300 pages | %.1f | - | - | - | - |\n", at("text/zorvane"));

    const Fixtures& f = fixturesInstance();
    const BookIngestionOutcome scanned = BookIngestionEngine::ingest(f.scannedPdf);
    std::string ours;
    if (const auto* success = std::get_if<IngestionSuccess>(&scanned)) {
        for (const auto& beat : success->beats) ours += beat.textES + "\n";
    }
    const auto truth = wordsOf(f.scannedTruth);
    std::printf(
        "\nrecognised words of the scanned pages (of %zu distinct): ours %.1f%%, tesseract command "
        "%.1f%%\n",
        truth.size(), share(wordsOf(ours), truth), share(wordsOf(tesseractPageByPage()), truth));
}

void printOutcome(const fs::path& file) {
    const auto start = std::chrono::steady_clock::now();
    const BookIngestionOutcome outcome = BookIngestionEngine::ingest(file);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s (%.1f ms)\n", file.c_str(), ms);
    if (const auto* success = std::get_if<IngestionSuccess>(&outcome)) {
        const BookRecord& book = success->book;
        std::int64_t chapters = success->beats.empty() ? 0 : success->beats.back().chapterIndex;
        std::string cast;
        for (const auto& member : book.cast) cast += (cast.empty() ? "" : ", ") + member.name;
        std::printf(
            "  title: %s\n  author: %s\n  chapters: %lld\n  pages: %lld\n  beats: %zu\n  cast: "
            "%s\n",
            book.titleES.c_str(), book.author.c_str(), static_cast<long long>(chapters),
            static_cast<long long>(book.totalPages), success->beats.size(), cast.c_str());
    } else if (const auto* refusal = std::get_if<IngestionDrmProtected>(&outcome)) {
        std::printf("  refused: %s\n           %s\n", refusal->info.reasonES.c_str(),
                    refusal->info.reasonEN.c_str());
    } else if (const auto* failure = std::get_if<IngestionFailure>(&outcome)) {
        std::printf("  failed: %s\n          %s\n", failure->messageES.c_str(),
                    failure->messageEN.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) printOutcome(argv[i]);
        return 0;
    }
    makeFixtures();
    registerBenchmarks();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter.m_medians);
    fs::remove_all(fixturesInstance().dir);
    benchmark::Shutdown();
    return 0;
}
