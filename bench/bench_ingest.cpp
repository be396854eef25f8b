// Ingestion benchmark: our import of generated books side by side with the
// common tools that do the same work on the same files in the same run, as
// whole processes where the goal is a ratio between processes:
//   EPUB 1x, 4x and 16x (about 120,000 words times 1, 4, 16):
//     ours: `bench_ingest FILE` (this program importing one file)
//     peer: `ebook-convert FILE OUT.txt` (calibre)
//   PDF of 210 and 400 text pages:
//     ours: `bench_ingest FILE`
//     peer: `pdftotext -l 400 FILE /dev/null`
// and, in this process, the EPUB import at the three sizes (its growth with
// the book), plain text, pandoc and `unzip -p` for EPUB, and recognition of a
// scanned PDF against the tesseract command page after page. A peer that is
// not installed is skipped, and the summary says so. Prints Google
// Benchmark's table, then one summary table of medians with the ratios.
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
    // Advances the state and picks one word from it. The sequence depends only on the starting
    // state and the number of words drawn so far, so the same order of calls gives the same text
    // in each run.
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
        // Unsigned arithmetic wraps modulo 2^64, which is the modulus of this linear congruential
        // generator. Its low bits repeat after short periods, so the next line drops the lowest 33
        // and indexes the list with the remaining 31.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return words[(m_state >> 33) % words.size()];
    }
    std::string sentence(int words) {
        std::string out;
        for (int i = 0; i < words; ++i) {
            std::string w = word();
            // Only the first byte is raised, which is enough because the words in the list all
            // start with an ASCII letter. The cast to unsigned char keeps the argument within the
            // range that std::toupper accepts.
            if (i == 0) w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
            if (i > 0) out += ' ';
            out += w;
        }
        return out + ".";
    }
    // Splits the count into sentences of at most 12 words, the last taking what is left: 80 words
    // give six sentences of 12 and one of 8. Zero words give an empty string.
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
    // The seed is fixed, so two generators produce the same stream from their first word on.
    std::uint64_t m_state = 42;
};

// A novel of `pages` text pages: narration and Spanish dialogue, whose em
// dashes and guillemets take the text out of the Latin-1 range.
void writeNovel(const fs::path& path, int pages, ProseGenerator& prose) {
    // Draws its text from the caller's generator, so the same page count gives a different novel
    // when the generator has already been used for something else.
    fixtures::PdfBook novel{.title = "Novela de prueba", .author = "Banco de pruebas"};
    for (int page = 1; page <= pages; ++page) {
        fixtures::PdfPage p{.fontSize = 10};
        p.lines.push_back("Novela de prueba");
        for (int line = 0; line < 38; ++line) {
            std::string text = prose.sentence(11);
            if (line % 4 == 1) text = "\u2014" + text + " \u2014dijo Ana\u2014.";
            if (line % 9 == 5) text = "\u00AB" + text + "\u00BB";
            p.lines.push_back(std::move(text));
        }
        p.lines.push_back(std::to_string(page));
        novel.pages.push_back(std::move(p));
    }
    fixtures::writePdf(path, novel);
}

// Paths of the generated files plus what is needed to judge the recognition. makeFixtures fills
// everything but `self`, which main sets afterwards; registration and the summary then only read
// it.
struct Fixtures {
    fs::path dir;
    fs::path epub, textPdf, scannedPdf, text;
    fs::path epub4, epub16, pdf210, pdf400;
    std::vector<fs::path> scannedImages;
    // The sentences drawn on the scanned pages, one per line: the reference against which
    // printSummary scores both recognitions.
    std::string scannedTruth;
    fs::path self;  // this program, to import one file as a whole process
};

// The static object lives until the program ends. The benchmark lambdas rely on that: they reach
// the fixtures through a reference and run after the function that registered them has returned.
Fixtures& fixturesInstance() {
    static Fixtures f;
    return f;
}

// One generator runs through all the fixtures in turn, so adding, resizing or moving one changes
// the text of those written after it, and figures from before and after such a change no longer
// measure the same files.
void makeFixtures() {
    Fixtures& f = fixturesInstance();
    // An array rather than a pointer to a literal, because mkdtemp writes the chosen name over the
    // X characters in place.
    char pattern[] = "/tmp/zorv-bench-ingest-XXXXXX";
    f.dir = ::mkdtemp(pattern);
    ProseGenerator prose;

    // About 120,000 words in 30 chapters, and 4 and 16 times as much.
    auto writeEpub = [&](const std::string& name, int chapters) {
        fixtures::EpubBook book{.title = "Libro de prueba", .author = "Banco de pruebas"};
        for (int c = 1; c <= chapters; ++c) {
            fixtures::EpubChapter chapter{.heading = "Capítulo " + std::to_string(c),
                                          .paragraphs = {}};
            // 50 paragraphs of 80 words make 4,000 words a chapter, so 30 chapters hold 120,000
            // words, 120 hold 480,000 and 480 hold 1,920,000.
            for (int p = 0; p < 50; ++p) chapter.paragraphs.push_back(prose.paragraph(80));
            book.chapters.push_back(std::move(chapter));
        }
        const fs::path path = f.dir / name;
        const fixtures::Bytes bytes = fixtures::buildEpub(book);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anything can read the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    };
    f.epub = writeEpub("book.epub", 30);
    f.epub4 = writeEpub("book4.epub", 120);
    f.epub16 = writeEpub("book16.epub", 480);

    // 300 beat pages of plain text: 900 paragraphs.
    f.text = f.dir / "book.txt";
    {
        // The enclosing block closes the stream as soon as the 900 paragraphs, 54,000 words in
        // all, are written.
        std::ofstream out(f.text);
        for (int p = 0; p < 900; ++p) out << prose.paragraph(60) << "\n\n";
    }

    // About 160 text-layer pages of 45 lines each, with a running header and
    // page numbers as books have them.
    fixtures::PdfBook pdf{.title = "Libro de prueba", .author = "Banco de pruebas"};
    for (int page = 1; page <= 160; ++page) {
        fixtures::PdfPage p{.fontSize = 9};
        // The header changes every six pages: pages 1 to 6 say chapter 1, page 7 says chapter 2
        // and page 160 says chapter 27, from 159 / 6 + 1 in whole numbers.
        p.lines.push_back("Libro de prueba · Capítulo " + std::to_string((page - 1) / 6 + 1));
        for (int line = 0; line < 45; ++line) p.lines.push_back(prose.sentence(13));
        p.lines.push_back(std::to_string(page));
        pdf.pages.push_back(std::move(p));
    }
    f.textPdf = f.dir / "book.pdf";
    fixtures::writePdf(f.textPdf, pdf);

    f.pdf210 = f.dir / "novel210.pdf";
    writeNovel(f.pdf210, 210, prose);
    f.pdf400 = f.dir / "novel400.pdf";
    writeNovel(f.pdf400, 400, prose);

    // Five scanned pages at 300 dpi.
    fixtures::PdfBook scanned;
    for (int page = 0; page < 5; ++page) {
        fixtures::PdfPage p{.fontSize = 13, .scannedDpi = 300};
        for (int line = 0; line < 30; ++line) {
            p.lines.push_back(prose.sentence(8));
            // Taken from the line just added, so that the reference holds exactly the text that is
            // drawn. Drawing another sentence here would advance the generator and give different
            // words.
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
    // A failure here does not stop the run. Without page images the list below stays empty,
    // tesseractPageByPage returns an empty string, and the two tesseract benchmarks report an
    // error while the others go on.
    if (std::system(render.c_str()) != 0) std::cerr << "pdftoppm failed\n";
    for (const auto& entry : fs::directory_iterator(f.dir)) {
        if (entry.path().extension() == ".pgm") f.scannedImages.push_back(entry.path());
    }
    // A directory iterator gives entries in no particular order. Sorting by name restores the page
    // order, since the number at the end of each name has a single digit for five pages.
    std::sort(f.scannedImages.begin(), f.scannedImages.end());
}

// Runs the line through the shell, so the measured time includes the shell's start. Any status but
// zero, including that of a command the shell cannot find, marks the benchmark as failed instead
// of letting a short, meaningless time count.
void runOrFail(const std::string& command, benchmark::State& state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

bool installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Peers that are not installed, named in the summary.
std::set<std::string>& missingPeers() {
    // Filled while the benchmarks are registered and read by printSummary after they have run.
    static std::set<std::string> missing;
    return missing;
}

// A refused or failed import returns an outcome rather than a time worth comparing, so anything
// but a success marks the benchmark as failed.
void ingestOrFail(const fs::path& file, benchmark::State& state) {
    const BookIngestionOutcome outcome = BookIngestionEngine::ingest(file);
    if (!std::holds_alternative<IngestionSuccess>(outcome)) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(outcome);
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The tesseract command on every page image in turn; `environment` goes before
// the command (OMP_THREAD_LIMIT=1 keeps it to one thread).
std::string tesseractPageByPage(const std::string& environment = "") {
    // Returns the text of all pages joined, or an empty string as soon as one page fails. Callers
    // take an empty result as failure, which also covers the case of no images at all.
    const Fixtures& f = fixturesInstance();
    std::string all;
    for (const fs::path& image : f.scannedImages) {
        // tesseract adds .txt to the output base it is given. The base here is the image's own
        // path, so page-1.pgm yields page-1.pgm.txt.
        const fs::path out = image.string() + ".txt";
        const std::string command = environment + "tesseract " + quoted(image) + " " +
                                    quoted(image) + " -l spa+eng >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return {};
        std::ifstream in(out);
        all += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return all;
}

// Our import of one file as a whole process, as the peers run.
std::string oursAsProcess(const fs::path& file) {
    // The file name as the only argument leads main to printOutcome, so this time covers process
    // start, the import and the printing of its outcome. `self` must already be set when this is
    // called.
    return quoted(fixturesInstance().self) + " " + quoted(file) + " >/dev/null";
}

std::string ebookConvert(const fs::path& file) {
    // ebook-convert chooses the output format by the extension, so .txt asks for plain text. The
    // result lands beside the input and goes away with the fixture directory.
    return "ebook-convert " + quoted(file) + " " + quoted(fs::path(file.string() + ".txt")) +
           " >/dev/null 2>&1";
}

std::string pdftotext(const fs::path& file) {
    return "pdftotext -l 400 " + quoted(file) + " /dev/null";
}

void registerPeerBenchmarks() {
    const Fixtures& f = fixturesInstance();
    // One iteration per repetition makes each sample one whole run. Real time is needed because
    // the work happens in a child process, whose processor time is not part of this thread's.
    auto process = [](benchmark::internal::Benchmark* b, int repetitions) {
        b->Iterations(1)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    // Registers a benchmark that runs a shell line. An empty `program` means there is nothing to
    // look for, as with our own binary; a peer that is not found is noted and gets no benchmark,
    // so its summary figures are 0.
    auto command = [&](const std::string& name, std::string line, int repetitions,
                       const std::string& program) {
        if (!program.empty() && !installed(program)) {
            missingPeers().insert(program);
            return;
        }
        // The lambda holds its own copy of the line, because it runs after this function and its
        // arguments are gone.
        process(benchmark::RegisterBenchmark(name.c_str(),
                                             [line](benchmark::State& s) {
                                                 for (auto _ : s) runOrFail(line, s);
                                             }),
                repetitions);
    };
    // The peer converts the largest book only once. Google Benchmark computes no median for a
    // single repetition, which is why MedianReporter also accepts a lone run.
    const struct {
        const char* size;
        const fs::path* file;
        int peerRepetitions;
    } epubs[] = {{"1x", &f.epub, 3}, {"4x", &f.epub4, 3}, {"16x", &f.epub16, 1}};
    for (const auto& epub : epubs) {
        const std::string size = epub.size;
        // The path is copied into the lambda, since the array being walked no longer exists when
        // the benchmark runs.
        process(benchmark::RegisterBenchmark(("epub " + size + "/zorvane, in process").c_str(),
                                             [file = *epub.file](benchmark::State& s) {
                                                 for (auto _ : s) ingestOrFail(file, s);
                                             }),
                5);
        command("epub " + size + "/zorvane", oursAsProcess(*epub.file), 5, "");
        command("epub " + size + "/ebook-convert", ebookConvert(*epub.file), epub.peerRepetitions,
                "ebook-convert");
    }
    for (const auto& [pages, file] : {std::pair{"210", &f.pdf210}, std::pair{"400", &f.pdf400}}) {
        const std::string name = std::string("pdf ") + pages;
        command(name + "/zorvane", oursAsProcess(*file), 7, "");
        command(name + "/pdftotext", pdftotext(*file), 7, "pdftotext");
    }
}

void registerBenchmarks() {
    const Fixtures& f = fixturesInstance();
    registerPeerBenchmarks();
    // For slow work: three samples of one iteration each. The `light` settings below leave the
    // iteration count to the library, which repeats quick work until the time is long enough to
    // measure.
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
        // Only unpacks the members under OEBPS and discards them, with no parsing, which is why
        // the summary uses it as a floor.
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
            // The prefix is joined directly to the command name, so its trailing space is
            // required.
            if (tesseractPageByPage("OMP_THREAD_LIMIT=1 ").empty())
                s.SkipWithError("tesseract failed");
        }
    }));
}

// Keeps the median real time of every benchmark while printing as usual.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Receives the finished runs of a benchmark, stores the figure that printSummary needs and
    // passes them all on to the console table. Mean and deviation rows match neither test and are
    // only printed.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A benchmark run once has no aggregates: its one run is its median.
            if (run.aggregate_name == "median" ||
                (run.aggregate_name.empty() && run.repetitions <= 1))
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> m_medians;
};

// Collects the distinct words in lower case. Bytes from 0x80 up count as letters, so the UTF-8
// bytes of an accented letter stay inside their word: "Río." gives "río". In the default C locale
// tolower changes only ASCII letters.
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
    // A word that runs to the end of the text has no separator after it to store it.
    if (!word.empty()) words.insert(word);
    return words;
}

// Percentage of the distinct true words that were found. Words that are not in the truth cost
// nothing, and repeats do not matter: 72 of 96 gives 75.0. An empty truth gives 0 instead of
// dividing by zero.
double share(const std::set<std::string>& found, const std::set<std::string>& truth) {
    std::size_t hits = 0;
    for (const auto& w : truth) hits += found.count(w);
    return truth.empty() ? 0
                         : 100.0 * static_cast<double>(hits) / static_cast<double>(truth.size());
}

void printSummary(const std::map<std::string, double>& m) {
    // A name with no stored figure reads as 0, so a skipped peer still gets a row, with a time and
    // ratio of zero.
    auto at = [&](const std::string& name) {
        const auto it = m.find(name);
        return it == m.end() ? 0.0 : it->second;
    };
    std::printf(
        "\n| measured | ours (ms) | peer | peer (ms) | peer / ours | goal "
        "|\n|---|---|---|---|---|---|\n");
    // The ratio is the peer's time over ours, so larger is better for us: 50 ms against 1500 ms
    // prints 30.00. The goal is printed as text and not compared with the ratio.
    auto row = [&](const char* what, const char* ours, const char* peer, const char* goal) {
        const double a = at(ours);
        const double b = at(peer);
        std::printf("| %s | %.1f | %s | %.1f | %.2f | %s |\n", what, a, peer, b,
                    a > 0 ? b / a : 0.0, goal);
    };
    for (const char* size : {"1x", "4x", "16x"}) {
        const std::string prefix = std::string("epub ") + size;
        const std::string what = "EPUB " + std::string(size) + ", whole processes";
        row(what.c_str(), (prefix + "/zorvane").c_str(), (prefix + "/ebook-convert").c_str(),
            ">= 20");
    }
    row("PDF 210 pages, whole processes", "pdf 210/zorvane", "pdf 210/pdftotext", ">= 0.91");
    row("PDF 400 pages, whole processes", "pdf 400/zorvane", "pdf 400/pdftotext", ">= 0.91");
    row("EPUB, 120,000 words, 30 chapters", "epub/zorvane", "epub/pandoc", ">= 10");
    row("EPUB, same members (floor)", "epub/zorvane", "epub/unzip -p", "-");
    row("PDF, 160 text pages", "pdf/zorvane", "pdf/pdftotext", ">= 0.67");
    row("scanned PDF, 5 pages", "ocr/zorvane", "ocr/tesseract", ">= 4");
    row("scanned PDF, 5 pages", "ocr/zorvane", "ocr/tesseract, one thread", ">= 4");
    std::printf("| plain text, 300 pages | %.1f | - | - | - | - |\n", at("text/zorvane"));

    // The import's growth with the book, in this process: 16 times the text
    // should take at most 17 times as long.
    const double one = at("epub 1x/zorvane, in process");
    std::printf(
        "\n| EPUB in process | ms | times 1x |\n|---|---|---|\n| 1x | %.1f | 1 |\n| 4x | %.1f | "
        "%.2f |\n| 16x | %.1f | %.2f (goal <= 17) |\n",
        one, at("epub 4x/zorvane, in process"),
        one > 0 ? at("epub 4x/zorvane, in process") / one : 0.0, at("epub 16x/zorvane, in process"),
        one > 0 ? at("epub 16x/zorvane, in process") / one : 0.0);
    for (const std::string& program : missingPeers())
        std::printf("\nskipped: %s is not installed, its rows are empty\n", program.c_str());

    const Fixtures& f = fixturesInstance();
    // Imports the scanned file once more, outside any timing, because the benchmarks discard the
    // text they recognise. If this import does not succeed, `ours` stays empty and scores 0%.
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
        // Takes the last beat's chapter index as the number of chapters, and 0 for a book without
        // beats.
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
    // Must come before the argument counts are tested: it removes the benchmark flags it
    // recognises, so a run with only such flags still reaches the benchmarks instead of treating
    // them as book files.
    benchmark::Initialize(&argc, argv);
    // Writes a novel of argv[2] pages to argv[3] and stops. This has to be tested before the
    // general case below, which would take all three arguments for files to import.
    if (argc == 4 && std::string_view(argv[1]) == "--write-novel") {
        ProseGenerator prose;
        writeNovel(argv[3], std::atoi(argv[2]), prose);
        return 0;
    }
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) printOutcome(argv[i]);
        return 0;
    }
    makeFixtures();
    // Resolved here because, inside the shell that runs the command, /proc/self/exe would name the
    // shell. It must precede registration, which builds the command lines from it and from the
    // fixture paths.
    fixturesInstance().self = fs::read_symlink("/proc/self/exe");
    registerBenchmarks();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter.m_medians);
    // Comes after the summary, which still reads the scanned PDF and its page images.
    fs::remove_all(fixturesInstance().dir);
    benchmark::Shutdown();
    return 0;
}
