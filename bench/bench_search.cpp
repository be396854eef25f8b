// Search latency of the library at 120,000 beats against the same FTS5 query
// run directly through the sqlite3 C API on the same file, and the storing rate
// of one large book. Prints one table, then runs the Google Benchmark cases.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "generated_library.h"
#include "library/fts_match_expression.h"
#include "library/zorvane_index.h"

using namespace zorv;
using namespace zorv::bench;

namespace {

// At kBeatsPerPage = 4 this makes a book of 2,500 pages, the page count handed to makeBook below.
constexpr int kLargeBookBeats = 10000;
// An odd count gives a true middle sample: index 30 of 0 to 60, with 30 samples on either side.
constexpr int kSamples = 61;
constexpr std::int64_t kLimit = 10;

// The label names the printed row and, for kQueries, the registered benchmark. The text is what a
// user would type; the raw side passes it through ftsMatchExpression first.
struct Query {
    const char* label;
    const char* text;
};
// The dialogue's searches: one book, up to a page.
const Query kBookQueries[] = {
    {"common word, one book", "camino"},
    {"nearly every page, one book", "noche"},
};
// fillLargeLibrary stores book-0 to book-299, so this id exists. Its 400 beats fill pages 1 to
// 100, and page 60 ends with beat 239, which leaves matches possible on both sides of the bound.
constexpr const char* kBoundBook = "book-150";
constexpr std::int64_t kBoundPage = 60;
const Query kQueries[] = {
    {"rare word", "zafiro"},
    {"common word", "camino"},
    {"word on nearly every page", "noche"},
    {"two words", "reloj tren"},
    {"accented word", "Canción"},
};

// The statement the index runs for a library-wide query: ranking over scores
// and rowids only, columns fetched for the rows kept.
constexpr const char* kRawSql =
    "SELECT b.id, b.book_id, b.chapter_index, b.chapter_title_es, b.chapter_title_en, "
    "b.page_index, b.beat_index, "
    "b.speaker_name, b.speaker_role, b.text_es, b.text_en, b.emotion_es, b.emotion_en, "
    "b.foley_cue, "
    "b.ambient_scene, b.visual_panel_index, b.is_technical FROM (SELECT rowid AS hit_rowid, "
    "bm25(scene_beats_fts) AS score FROM scene_beats_fts WHERE scene_beats_fts MATCH ? ORDER BY "
    "score, hit_rowid "
    "LIMIT ?) AS hit JOIN scene_beats_fts f ON f.rowid = hit.hit_rowid JOIN scene_beats b ON b.id "
    "= f.beat_id "
    "ORDER BY hit.score, hit.hit_rowid;";
// The plain join, ranked with every column carried through the sort.
constexpr const char* kPlainJoinSql =
    "SELECT b.id, b.book_id, b.chapter_index, b.chapter_title_es, b.chapter_title_en, "
    "b.page_index, b.beat_index, "
    "b.speaker_name, b.speaker_role, b.text_es, b.text_en, b.emotion_es, b.emotion_en, "
    "b.foley_cue, "
    "b.ambient_scene, b.visual_panel_index, b.is_technical FROM scene_beats_fts JOIN scene_beats b "
    "ON b.id = "
    "scene_beats_fts.beat_id WHERE scene_beats_fts MATCH ? ORDER BY bm25(scene_beats_fts), "
    "b.page_index ASC LIMIT ?;";

// A second connection to the file the index has open, so both sides read the same stored rows. It
// owns its handle until destruction.
struct RawDb {
    sqlite3* db = nullptr;
    explicit RawDb(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
        // A negative cache_size counts KiB rather than pages, so this connection may cache about 8
        // MB whatever the page size.
        sqlite3_exec(db, "PRAGMA cache_size = -8000;", nullptr, nullptr, nullptr);
    }
    ~RawDb() { sqlite3_close(db); }
    // Prepares, binds, steps through every row reading every column, finalises.
    std::size_t search(const std::string& expression, const char* sql = kRawSql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        // Both SQL texts place the MATCH expression first and the limit second, so these two
        // bindings serve either one. SQLITE_TRANSIENT makes SQLite take its own copy of the text.
        sqlite3_bind_text(statement, 1, expression.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 2, static_cast<int>(kLimit));
        std::size_t rows = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // 17 is the length of the column list in both SQL texts and must change with them.
            // Reading each column makes SQLite fetch and convert it, a cost that stepping alone
            // could leave out.
            for (int c = 0; c < 17; ++c) {
                // The text is asked for before the byte count, so the count refers to the
                // converted UTF-8 form. A NULL column gives a null pointer and adds nothing.
                const unsigned char* text = sqlite3_column_text(statement, c);
                if (text != nullptr)
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, c));
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        // Keeps the byte total observable, so the optimiser can't drop the summing.
        benchmark::DoNotOptimize(bytes);
        return rows;
    }
    // Counts every match without a limit, for the table's matches column. It gives -1 when the
    // statement yields no row.
    long long count(const std::string& expression) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT count(*) FROM scene_beats_fts WHERE scene_beats_fts MATCH ?;",
                           -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, expression.c_str(), -1, SQLITE_TRANSIENT);
        const long long n =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return n;
    }
};

struct Stats {
    double median;
    double p95;
};

// Takes its own copy because sorting reorders it, and needs at least one sample. For 61 samples
// the median is index 30, and 61 * 0.95 = 57.95 truncates to index 57 for p95.
Stats summarise(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[static_cast<std::size_t>(samples.size() * 0.95)]};
}

// Alternates the two runs sample by sample, so both see the same machine load.
template <class F, class G>
std::pair<Stats, Stats> measurePair(F&& first, G&& second) {
    std::vector<double> a, b;
    // One untimed call of each fills the caches, so the first sample isn't a cold one.
    first();
    second();
    for (int i = 0; i < kSamples; ++i) {
        auto start = std::chrono::steady_clock::now();
        first();
        a.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        // The clock is read again here, so storing the first sample isn't charged to the second
        // run.
        start = std::chrono::steady_clock::now();
        second();
        b.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    return {summarise(std::move(a)), summarise(std::move(b))};
}

// Times one callable alone, with the same warm-up, sample count and percentile indexes as
// measurePair. It serves the rows that have no partner to alternate with.
template <class F>
Stats measure(F&& run) {
    std::vector<double> samples;
    run();  // warm the cache
    for (int i = 0; i < kSamples; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        samples.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[static_cast<std::size_t>(samples.size() * 0.95)]};
}

// Shared with the benchmark functions, which receive only their state and a query. main fills
// these before any case runs and empties them before it deletes the folder.
std::filesystem::path g_folder;
std::unique_ptr<ZorvaneIndex> g_index;
std::unique_ptr<RawDb> g_raw;

void BM_SearchIndex(benchmark::State& state, const char* query) {
    for (auto _ : state)
        benchmark::DoNotOptimize(g_index->searchBeats(query, std::nullopt, std::nullopt, kLimit));
}

void BM_SearchRaw(benchmark::State& state, const char* query) {
    // Translated once outside the loop, so the raw figure holds only SQLite's work, while
    // BM_SearchIndex hands over the plain text on each iteration.
    const std::string expression = ftsMatchExpression(query);
    for (auto _ : state) benchmark::DoNotOptimize(g_raw->search(expression));
}

}  // namespace

int main(int argc, char** argv) {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
    // and not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "zorv-bench-XXXXXX").string();
    g_folder = ::mkdtemp(pattern.data());
    const auto url = g_folder / "library.sqlite";
    g_index = std::make_unique<ZorvaneIndex>(url);

    const auto buildStart = std::chrono::steady_clock::now();
    fillLargeLibrary(*g_index);
    const double buildSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count();
    // Opened after the index has created and filled the file: RawDb doesn't pass
    // SQLITE_OPEN_CREATE, so it can't make one itself.
    g_raw = std::make_unique<RawDb>(url.string());

    std::printf("library: %d books x %d beats = %d beats, built in %.1f s\n\n", kBooks,
                kBeatsPerBook, kBooks * kBeatsPerBook, buildSeconds);
    std::printf("%-26s %8s %11s %11s %10s %10s %6s %12s %7s\n", "search (limit 10)", "matches",
                "ours med ms", "ours p95 ms", "raw med ms", "raw p95 ms", "ratio", "plain med ms",
                "rows");
    for (const Query& q : kQueries) {
        const std::string expression = ftsMatchExpression(q.text);
        std::size_t rows = 0;
        // rows keeps the result count of the last run. The printed ratio divides our median by the
        // raw one, so 1.00 means equal speed and 2.00 means twice the time.
        const auto [ours, raw] = measurePair(
            [&] { rows = g_index->searchBeats(q.text, std::nullopt, std::nullopt, kLimit).size(); },
            [&] { g_raw->search(expression); });
        // Measured on its own after the pair, so this column doesn't share the alternating load of
        // the other two.
        const Stats plain = measure([&] { g_raw->search(expression, kPlainJoinSql); });
        std::printf("%-26s %8lld %11.3f %11.3f %10.3f %10.3f %6.2f %12.3f %7zu\n", q.label,
                    g_raw->count(expression), ours.median, ours.p95, raw.median, raw.p95,
                    ours.median / raw.median, plain.median, rows);
    }

    // Storing one large book: into an empty library and into the full one.
    for (const Query& q : kBookQueries) {
        std::size_t rows = 0;
        // Both calls count as one sample, so the row shows their combined time.
        const Stats ours = measure([&] {
            rows = g_index->searchBeats(q.text, std::string(kBoundBook), kBoundPage, 4).size();
            (void)g_index->hasMatchesStrictlyAfter(q.text, kBoundBook, kBoundPage);
        });
        std::printf("%-26s %8s %11.3f %11.3f %10s %10s %6s %12s %7zu\n", q.label, "-", ours.median,
                    ours.p95, "-", "-", "-", "-", rows);
    }
    std::printf(
        "(one book: searchBeats with book %s, page bound %lld, limit 4, plus "
        "hasMatchesStrictlyAfter)\n",
        kBoundBook, static_cast<long long>(kBoundPage));

    // A seed of its own keeps this book's text independent of the library's. The beats are made
    // once, before any timing, and all five empty-library runs store the same ones.
    Lcg largeRng{7};
    const std::vector<SceneBeat> large = makeBeats("large", kLargeBookBeats, largeRng);
    const BookRecord largeBook = makeBook("large", kLargeBookBeats / kBeatsPerPage, 5000.0);
    // Each timed store starts with the disk caught up: otherwise the first
    // checkpoint's flush also writes back whatever the library build left
    // dirty in the page cache, which is not this book's cost.
    auto timeStore = [&](ZorvaneIndex& index, const BookRecord& book,
                         const std::vector<SceneBeat>& beats) {
        ::sync();
        const auto start = std::chrono::steady_clock::now();
        index.upsert(book, beats);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> emptyRuns;
    for (int run = 0; run < 5; ++run) {
        // A new file for each run, since a second store into the same one would no longer start
        // from an empty library. The index closes at the end of each pass.
        const auto emptyUrl = g_folder / ("empty-" + std::to_string(run) + ".sqlite");
        ZorvaneIndex empty(emptyUrl);
        emptyRuns.push_back(timeStore(empty, largeBook, large));
    }
    std::sort(emptyRuns.begin(), emptyRuns.end());
    const double emptySeconds = emptyRuns[emptyRuns.size() / 2];
    // Three different books one after another: the full-text merges a store
    // takes on depend on what the library holds, so one store alone can be
    // lucky or unlucky.
    std::vector<double> fullRuns;
    for (int run = 0; run < 3; ++run) {
        const std::string id = "large-" + std::to_string(run);
        // Seeds 100, 101 and 102 give each book different text, and the distinct ids make each
        // store add a book instead of replacing the last.
        Lcg rng{100u + static_cast<std::uint64_t>(run)};
        // The book and beats are built as arguments, before timeStore starts its clock, so
        // generating the text isn't timed.
        fullRuns.push_back(timeStore(*g_index,
                                     makeBook(id, kLargeBookBeats / kBeatsPerPage, 5000.0 + run),
                                     makeBeats(id, kLargeBookBeats, rng)));
    }
    // The longest time gives the lowest rate: a store of 0.25 s would print as 40,000 beats/s.
    const double worstFull = *std::max_element(fullRuns.begin(), fullRuns.end());
    std::sort(fullRuns.begin(), fullRuns.end());
    const double fullSeconds = fullRuns[fullRuns.size() / 2];
    std::printf("\nstore one %d-beat book (goal >= 50000 beats/s)\n", kLargeBookBeats);
    std::printf("  into an empty library (median of 5):    %8.1f ms %8.0f beats/s\n",
                emptySeconds * 1000.0, kLargeBookBeats / emptySeconds);
    std::printf(
        "  into the %d-beat library (median of 3): %8.1f ms %8.0f beats/s (slowest %.0f)\n\n",
        kBooks * kBeatsPerBook, fullSeconds * 1000.0, kLargeBookBeats / fullSeconds,
        kLargeBookBeats / worstFull);

    // These cases run after the three extra books were stored, so they search 150,000 beats, not
    // the 120,000 behind the table. Compare SearchIndex with SearchRaw here rather than with the
    // printed rows.
    for (const Query& q : kQueries) {
        benchmark::RegisterBenchmark((std::string("SearchIndex/") + q.label).c_str(),
                                     BM_SearchIndex, q.text)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("SearchRaw/") + q.label).c_str(), BM_SearchRaw,
                                     q.text)
            ->Unit(benchmark::kMicrosecond);
    }
    // Initialize reads and removes the benchmark library's own flags from argv, so it must come
    // before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Both connections close before the folder goes, so no open database outlives its file.
    g_raw.reset();
    g_index.reset();
    // With the error_code overload a failed removal neither throws nor changes the exit status.
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
    return 0;
}
