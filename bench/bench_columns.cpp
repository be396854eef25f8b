// The two work columns inside the studio view at 1440×900, offscreen: a theater step,
// switching to an imported book of 10,000 beats, scrolling its list by a page, one
// keystroke in the question field, a simulator repaint, and the memory that book adds.
// Each figure is the median of its runs, with the time until every posted refresh and
// repaint has run.
//
// Then two huge imports through the real ingestion into a library file, as the reader
// makes them: a plain text of one 250 MiB chapter (about 1.14 million beats) and one
// paragraph of 100 million characters. For each: the time until the book is stored and
// selected, the time from then until the beat list has painted its first rows, and the
// longest the event loop went without a turn (a 0 ms timer) from the import's start to
// that paint; while the book is written, a click on another book's tab and a question,
// and the longest stall of the write; then what the window costs once it rests, a click
// on a row, and the switch back to the book by its tab (the click, its first rows, the
// longest stall until they show); then, each with the longest stall it causes, a click
// that starts the theater (also under a cast filter, and the real engine's own start on
// the same list), a click on a cast chip, a question and the recap at a bookmark near the
// end, and a click that removes the book and one that undoes the removal (each until
// the library write it starts has ended and the window shows its outcome).
#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "beat_list.h"
#include "foley/foley_sound_engine.h"
#include "generated_library.h"
#include "main_studio_view.h"
#include "offscreen_render.h"
#include "output/pulled_audio_output.h"
#include "relativity_canvas.h"
#include "speech/iSpeechSynthesizer.h"
#include "studio/studio_test_support.h"
#include "studio_style.h"
#include "theater/multi_voice_theater_engine.h"

namespace {

using namespace zorv;

// Drives one offscreen studio view through a fixed sequence of interactions and times each until
// its painting is done. The order matters, because state carries over: the classic gives the first
// theater figure and the memory baseline, the switch leaves the large book selected for the list
// and typing steps, and the scientific book comes last for the simulator. medianMs does the timing
// and settle forces the deferred work into it. Limits affect only the printed verdict, not the
// exit code.
constexpr int kBigBeats = 10000;

// Qt postpones repaints by posting UpdateRequest events. Delivering them here, for all receivers,
// puts the painting inside the timed step; otherwise the timer would stop before it.
void settle(QWidget& view) {
    widgets::flushPendingUpdates(view);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// Runs prepare outside the timer and step inside it; an empty prepare is skipped. At least one run
// is needed. For an even count the upper middle value is returned, index 20 of 40.
double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& step) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The second field of statm is the number of resident pages. With 4096-byte pages, 25600 of them
// are 100 MB. If the file cannot be read the result is 0.
double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void row(const char* what, double figure, const char* unit, double limit) {
    std::printf("| %-58s | %9.2f %-2s | < %5.0f %-2s | %s |\n", what, figure, unit, limit, unit,
                figure < limit ? "ok" : "OVER");
}

void figure(const char* what, double value, const char* unit) {
    std::printf("| %-58s | %9.2f %-2s |            |    |\n", what, value, unit);
}

// The processor time this thread has used, in milliseconds.
double threadCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The longest time between two turns of the event loop while it runs: a 0 ms timer
// fires once a turn.
class LoopGaps {
public:
    LoopGaps() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start(0);
    }
    void stop() {
        tick();
        m_timer.stop();
    }
    double longestMs() const { return m_longest / 1e6; }

private:
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Notes the first paint of the beat list's viewport, from the moment it is armed, that
// has rows laid out on screen to paint (of the book given, when one is).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(windows::BeatListView& list) : m_list(list) {
        list.viewport()->installEventFilter(this);
    }
    void arm(std::string bookId = {}) {
        m_armed = true;
        m_painted = false;
        m_bookId = std::move(bookId);
    }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (m_armed && event->type() == QEvent::Paint && rowsOnScreen()) {
            m_painted = true;
            m_armed = false;
        }
        return false;
    }

private:
    bool rowsOnScreen() const {
        const QModelIndex first = m_list.indexAt(QPoint(m_list.viewport()->width() / 2, 1));
        return first.isValid() && m_list.visualRect(first).intersects(m_list.viewport()->rect()) &&
               (m_bookId.empty() || m_list.beatModel().beat(first.row()).bookId == m_bookId);
    }
    windows::BeatListView& m_list;
    bool m_armed = false;
    bool m_painted = false;
    std::string m_bookId;
};

// Clicks the button of that name, as the reader does; false when there is none.
bool clickButton(QWidget& view, const std::string& name) {
    auto* button = view.findChild<QAbstractButton*>(QString::fromStdString(name));
    if (button == nullptr) return false;
    button->click();
    return true;
}

// Clicks the book's tab in the book bar.
void clickTab(QWidget& view, const std::string& bookId) {
    clickButton(view, "bookBar.select." + bookId);
}

// Speaks nothing and never finishes: the theater engine's own work alone.
class SilentSynthesizer final : public audio::ISpeechSynthesizer {
public:
    std::vector<audio::SystemVoice> installedVoices() override { return {}; }
    std::optional<audio::SystemVoice> voiceForLanguage(const std::string&) override {
        return std::nullopt;
    }
    void speak(const audio::SpeechUtterance&) override { m_speaking = true; }
    bool isSpeaking() const override { return m_speaking; }
    void stopSpeakingImmediately() override { m_speaking = false; }
    void setFinishedHandler(FinishedHandler) override {}

private:
    bool m_speaking = false;
};

// Runs the event loop until `done` holds; false when `limitMs` passed first.
bool runUntil(const std::function<bool()>& done, qint64 limitMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// One chapter of `bytes` of plain text, in paragraphs of two generated sentences.
void writeChapter(const std::filesystem::path& path, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    bench::Lcg rng{bench::kLibrarySeed};
    std::string block;
    std::size_t written = 0;
    while (written < bytes) {
        block.clear();
        while (block.size() < (1u << 20)) {
            block += bench::sentence(rng, true);
            block += ' ';
            block += bench::sentence(rng, true);
            block += "\n\n";
        }
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        written += block.size();
    }
}

// One paragraph of `characters` characters: generated words and spaces, no line break.
void writeParagraph(const std::filesystem::path& path, std::size_t characters) {
    std::ofstream out(path, std::ios::binary);
    bench::Lcg rng{bench::kLibrarySeed + 1};
    std::string block;
    std::size_t written = 0;
    while (written < characters) {
        block.clear();
        while (block.size() < (1u << 20)) {
            block += bench::kWordsEN[rng.below(std::size(bench::kWordsEN))];
            block += ' ';
        }
        block.resize(std::min(block.size(), characters - written));
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        written += block.size();
    }
    out << "\n";
}

// Imports `file` into the studio shown by `view` and prints its figures.
void hugeImport(const char* name, const std::filesystem::path& file, ZorvaneViewModel& vm,
                windows::MainStudioView& view, studiotest::ScriptedTheater& theater) {
    auto* list = view.findChild<windows::BeatListView*>();
    PaintWatch paints(*list);
    LoopGaps gaps;
    QElapsedTimer clock;
    const std::size_t booksBefore = vm.books().size();
    std::string otherBook;  // a classic other than the one shown
    for (const BookRecord& book : vm.books())
        if (book.isBundledClassic && book.id != vm.selectedBookId()) otherBook = book.id;
    gaps.start();
    clock.start();
    vm.importBook(file);
    // While the book is written: a click on another book's tab and a question, each timed
    // with its repaint, and the longest stall from the write's start to its end.
    bool storing = false;
    double tabDuringStoreMs = -1, questionDuringStoreMs = -1;
    LoopGaps storeGaps;
    const bool imported = runUntil(
        [&] {
            if (!storing && vm.isStoringImport()) {
                storing = true;
                storeGaps.start();
                QElapsedTimer step;
                step.start();
                clickTab(view, otherBook);
                settle(view);
                tabDuringStoreMs = step.nsecsElapsed() / 1e6;
                step.restart();
                vm.submitQuestion(std::string("¿Quién espera en la estación?"));
                settle(view);
                questionDuringStoreMs = step.nsecsElapsed() / 1e6;
            }
            return !vm.isImporting();
        },
        600'000);
    if (storing) storeGaps.stop();
    const double storedMs = clock.nsecsElapsed() / 1e6;
    paints.arm();
    const bool shown = imported && vm.books().size() > booksBefore &&
                       runUntil([&] { return paints.painted(); }, 60'000);
    // The paint's own time counts too: the turn after it ends it.
    QCoreApplication::processEvents();
    const double shownMs = clock.nsecsElapsed() / 1e6 - storedMs;
    gaps.stop();
    char what[96];
    if (!imported) {
        std::printf("| %s: not imported within 600 s |\n", name);
        return;
    }
    const std::size_t count = vm.currentBeats().size();
    std::snprintf(what, sizeof what, "%s: %zu beat%s read and stored", name, count,
                  count == 1 ? "" : "s");
    figure(what, storedMs / 1000, "s");
    std::snprintf(what, sizeof what, "%s: from stored to its first rows painted", name);
    if (shown) {
        row(what, shownMs, "ms", 1000);
    } else {
        std::printf("| %-58s | none in 60 s | <  1000 ms | OVER |\n", what);
    }
    std::snprintf(what, sizeof what, "%s: longest event-loop stall until then", name);
    row(what, gaps.longestMs(), "ms", 100);
    if (storing) {
        std::snprintf(what, sizeof what, "%s: a tab click while it is written", name);
        row(what, tabDuringStoreMs, "ms", 100);
        std::snprintf(what, sizeof what, "%s: a question while it is written", name);
        row(what, questionDuringStoreMs, "ms", 100);
        std::snprintf(what, sizeof what, "%s: longest stall while it is written", name);
        row(what, storeGaps.longestMs(), "ms", 100);
    }

    // At rest the list measures nothing more.
    const double cpuBefore = threadCpuMs();
    QElapsedTimer rest;
    rest.start();
    QEventLoop resting;
    QTimer::singleShot(2000, &resting, &QEventLoop::quit);
    resting.exec();
    std::snprintf(what, sizeof what, "%s: UI thread busy at rest afterwards", name);
    row(what, 100 * (threadCpuMs() - cpuBefore) / rest.elapsed(), "%", 5);
    if (!shown) return;

    const std::vector<SceneBeat>& beats = vm.currentBeats();
    if (beats.size() > 1) {
        vm.toggleTheaterPlayback();
        std::size_t next = 0;
        const double stepMs = medianMs(40, nullptr, [&] {
            theater.speak(beats[next++ % std::min<std::size_t>(beats.size(), 400)]);
            settle(view);
        });
        vm.toggleTheaterPlayback();
        settle(view);
        std::snprintf(what, sizeof what, "%s: theater step", name);
        row(what, stepMs, "ms", 4);
    }
    int clicks = 0;
    int selected = 0;
    const QMetaObject::Connection counting = QObject::connect(
        &vm, &ZorvaneViewModel::activeBeatIdWillChange, [&](const auto&) { ++selected; });
    const double clickMs = medianMs(9, nullptr, [&] {
        // A point on screen: a row may be taller than the list.
        const QRect area = list->viewport()->rect();
        const QPointF at(area.center().x(), 10 + (clicks++ * 37) % std::max(1, area.height() - 20));
        QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &press);
        QCoreApplication::sendEvent(list->viewport(), &release);
        settle(view);
    });
    std::snprintf(what, sizeof what, "%s: a click on a beat row", name);
    QObject::disconnect(counting);
    if (selected == 9) {
        row(what, clickMs, "ms", 100);
    } else {
        std::printf("| %-58s | %d of 9 selected a beat |\n", what, selected);
    }
    QScrollBar* bar = list->verticalScrollBar();
    const double scrollMs = medianMs(30, nullptr, [&] {
        bar->setValue(bar->value() + bar->pageStep());
        settle(view);
    });
    std::snprintf(what, sizeof what, "%s: scroll the list by one page", name);
    row(what, scrollMs, "ms", 8);
    const double jumpMs = medianMs(9, nullptr, [&] {
        bar->setValue(bar->value() > bar->maximum() / 2 ? bar->maximum() / 5
                                                        : bar->maximum() * 4 / 5);
        settle(view);
    });
    std::snprintf(what, sizeof what, "%s: drag the scroll bar far", name);
    row(what, jumpMs, "ms", 100);
    // Back to it by its tab from a classic's: the click's own time, the time until its
    // first rows are painted, and the longest stall until then; medians of three.
    const std::string id = *vm.selectedBookId();
    const std::string other = vm.books().front().id;
    std::vector<double> clicksMs, rowsMs, stallsMs;
    for (int round = 0; round < 3; ++round) {
        clickTab(view, other);
        settle(view);
        runUntil([&] { return !vm.isReadingBeats(); }, 60'000);
        paints.arm(id);
        QElapsedTimer step;
        gaps.start();
        step.start();
        clickTab(view, id);
        clicksMs.push_back(step.nsecsElapsed() / 1e6);
        const bool rows = runUntil([&] { return paints.painted(); }, 60'000);
        QCoreApplication::processEvents();
        rowsMs.push_back(rows ? step.nsecsElapsed() / 1e6 : 60'000);
        gaps.stop();
        stallsMs.push_back(gaps.longestMs());
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::snprintf(what, sizeof what, "%s: its tab clicked from a classic's", name);
    row(what, median(clicksMs), "ms", 100);
    std::snprintf(what, sizeof what, "%s: from that click to its first rows", name);
    row(what, median(rowsMs), "ms", 1000);
    std::snprintf(what, sizeof what, "%s: longest stall until then", name);
    row(what, median(stallsMs), "ms", 100);

    // A click and the longest stall from it until `done` holds (at most a minute), then
    // a turn for the paint that ends it; -1 when it never held.
    struct Clicked {
        double clickMs;
        double doneMs;
        double stallMs;
    };
    auto clicked = [&](const std::function<void()>& click, const std::function<bool()>& done) {
        QElapsedTimer step;
        gaps.start();
        step.start();
        click();
        settle(view);
        const double clickMs = step.nsecsElapsed() / 1e6;
        const bool held = runUntil(done, 60'000);
        QCoreApplication::processEvents();
        const double doneMs = held ? step.nsecsElapsed() / 1e6 : -1;
        gaps.stop();
        return Clicked{clickMs, doneMs, gaps.longestMs()};
    };
    // Medians of three of a click whose work ends with its repaint, and its stalls.
    auto medianClick = [&](const char* label, const std::function<void()>& click) {
        std::vector<double> times, stalls;
        for (int round = 0; round < 3; ++round) {
            const Clicked c = clicked(click, [] { return true; });
            times.push_back(c.clickMs);
            stalls.push_back(c.stallMs);
        }
        std::snprintf(what, sizeof what, "%s: %s", name, label);
        row(what, median(times), "ms", 100);
        std::snprintf(what, sizeof what, "%s: longest stall of that click", name);
        row(what, median(stalls), "ms", 100);
    };
    // The scripted engine never reports playing, so every click starts a run anew.
    medianClick("theater button clicked (start)",
                [&] { clickButton(view, "soundControls.theater"); });
    {
        auto foley = std::make_shared<audio::FoleySoundEngine>(
            std::make_unique<audio::PulledAudioOutput>(), std::chrono::milliseconds(2));
        audio::MultiVoiceTheaterEngine engine(foley,
                                              std::make_shared<audio::AppleLocalNeuralTTSAdapter>(),
                                              std::make_unique<SilentSynthesizer>());
        const BookRecord book = *vm.currentBook();
        const double startMs = medianMs(3, nullptr, [&] {
            engine.startTheater(book, vm.filteredBeatQueue(), vm.activeBeatId(),
                                AppLanguage::spanish, false, false, {});
        });
        engine.stop();
        std::snprintf(what, sizeof what, "%s: the real engine's own start", name);
        row(what, startMs, "ms", 100);
    }
    std::string chip;
    if (std::optional<BookRecord> book = vm.currentBook(); book && !book->cast.empty())
        chip = "scriptColumn.cast." + book->cast.front().id;
    if (!chip.empty()) {
        medianClick("a cast chip clicked (filter on)", [&] {
            vm.setSelectedCastFilter(std::nullopt);
            settle(view);
            clickButton(view, chip);
        });
        medianClick("theater started under that filter",
                    [&] { clickButton(view, "soundControls.theater"); });
        medianClick("the whole cast's chip clicked (filter off)", [&] {
            clickButton(view, chip);
            settle(view);
            clickButton(view, "scriptColumn.cast.all");
        });
    }
    vm.setSelectedCastFilter(std::nullopt);
    settle(view);
    // Two pages before the end; the words are nowhere in the book, so the answer tells
    // the last beats up to the page.
    vm.setBookmarkPage(vm.currentBook()->totalPages - 2);
    settle(view);
    medianClick("a protagonist question near its end",
                [&] { vm.submitQuestion(std::string("¿Quién espera en la estación?")); });
    medianClick("the recap near its end", [&] { vm.triggerTenSecondRecap(); });

    // Removed by its tab's button, until the offer to undo it shows; then undone by the
    // offer's button, until its first rows are painted again.
    auto reportClicked = [&](const char* clickLabel, const char* doneLabel, const Clicked& c) {
        std::snprintf(what, sizeof what, "%s: %s", name, clickLabel);
        row(what, c.clickMs, "ms", 100);
        std::snprintf(what, sizeof what, "%s: from that click to %s", name, doneLabel);
        figure(what, c.doneMs / 1000, "s");
        std::snprintf(what, sizeof what, "%s: longest stall until then", name);
        row(what, c.stallMs, "ms", 100);
    };
    reportClicked("its tab's remove button clicked", "the offer to undo",
                  clicked([&] { clickButton(view, "bookBar.remove." + id); },
                          [&] { return vm.undoEntry() && !vm.isWritingAside(); }));
    paints.arm(id);
    reportClicked("the undo button clicked", "its rows again",
                  clicked([&] { clickButton(view, "noticeRow.undo"); },
                          [&] { return !vm.isWritingAside() && paints.painted(); }));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    widgets::applyStudioStyle(application);

    studiotest::Studio::Options options;
    options.seedClassics = true;
    options.fill = [](ZorvaneIndex& index) {
        bench::Lcg rng{bench::kLibrarySeed};
        BookRecord big = bench::makeBook("imported-10k", kBigBeats / bench::kBeatsPerPage, 1.0);
        big.titleES = big.titleEN = "Imported 10k";
        index.upsert(big, bench::makeBeats("imported-10k", kBigBeats, rng));
    };
    studiotest::Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    std::string classic, scientific;
    for (const BookRecord& book : vm.books()) {
        if (book.isBundledClassic && !book.isScientificCanvasEnabled) classic = book.id;
        if (book.isScientificCanvasEnabled) scientific = book.id;
    }
    vm.selectBook(classic);
    windows::MainStudioView view(vm);
    widgets::hostOffscreen(view, QSize(1440, 900));
    settle(view);

    std::printf(
        "| measured at 1440x900 offscreen (median)                      | figure       | limit     "
        " "
        "|    |\n");
    std::printf(
        "|------------------------------------------------------------|--------------|------------|"
        "----|\n");

    // A theater step: the spoken beat becomes active, the stage and status follow.
    auto theaterStep = [&](int runs) {
        vm.toggleTheaterPlayback();
        const std::vector<SceneBeat> beats = vm.currentBeats();
        std::size_t next = 0;
        const double ms = medianMs(runs, nullptr, [&] {
            studio.theater->speak(beats[next++ % beats.size()]);
            settle(view);
        });
        vm.toggleTheaterPlayback();
        settle(view);
        return ms;
    };
    row("theater step on a classic", theaterStep(40), "ms", 4);

    const double classicMB = residentMB();
    const double switchMs = medianMs(
        9,
        [&] {
            vm.selectBook(classic);
            settle(view);
        },
        [&] {
            vm.selectBook(std::string("imported-10k"));
            settle(view);
        });
    row("switch to the imported book of 10,000 beats", switchMs, "ms", 50);
    auto* list = view.findChild<windows::BeatListView*>();
    // Let the list measure the rest of the book in the background, as the event loop does.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    row("theater step on the 10,000-beat book", theaterStep(40), "ms", 4);
    QScrollBar* bar = list->verticalScrollBar();
    const double scrollMs = medianMs(30, nullptr, [&] {
        bar->setValue(bar->value() + bar->pageStep());
        settle(view);
    });
    row("scroll its beat list by one page", scrollMs, "ms", 8);
    const double bigMB = residentMB();

    auto* field = view.findChild<QLineEdit*>("dialogue.question");
    field->setFocus();
    const double keyMs = medianMs(60, nullptr, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
        QCoreApplication::sendEvent(field, &press);
        QCoreApplication::sendEvent(field, &release);
        settle(view);
    });
    row("one keystroke in the question field", keyMs, "ms", 2);

    vm.selectBook(scientific);
    settle(view);
    auto* drawing = view.findChild<windows::CurvatureDrawing*>();
    double mass = 0.3;
    auto nextMass = [&] {
        mass = mass >= 3.4 ? 0.3 : mass + 0.1;
        return mass;
    };
    const double drawMs = medianMs(40, nullptr, [&] {
        drawing->setValues(nextMass(), 0.65);
        drawing->repaint();
    });
    char what[96];
    std::snprintf(what, sizeof what, "simulator drawing repaint at %dx%d", drawing->width(),
                  drawing->height());
    row(what, drawMs, "ms", 4);
    const double sliderMs = medianMs(40, nullptr, [&] {
        vm.setCanvasSolarMass(nextMass());
        settle(view);
    });
    row("a mass change: readout, caption, slider and drawing", sliderMs, "ms", 4);
    row("memory with the 10,000-beat book over a classic", bigMB - classicMB, "MB", 60);

    // The huge imports, into a library file as the application keeps it.
    studiotest::Studio::Options fileOptions;
    fileOptions.seedClassics = true;
    fileOptions.fileLibrary = true;
    // The real 3D Room server (not started), which frees each scene it replaces.
    fileOptions.realRoom = true;
    studiotest::Studio hugeStudio(fileOptions);
    windows::MainStudioView hugeView(*hugeStudio.vm);
    widgets::hostOffscreen(hugeView, QSize(1440, 900));
    settle(hugeView);
    const std::filesystem::path chapter = hugeStudio.home.path() / "Capitulo enorme.txt";
    writeChapter(chapter, std::size_t{250} << 20);
    hugeImport("250 MiB chapter", chapter, *hugeStudio.vm, hugeView, *hugeStudio.theater);
    std::filesystem::remove(chapter);
    const std::filesystem::path paragraph = hugeStudio.home.path() / "Parrafo enorme.txt";
    writeParagraph(paragraph, 100'000'000);
    hugeImport("100 M-char paragraph", paragraph, *hugeStudio.vm, hugeView, *hugeStudio.theater);
    std::filesystem::remove(paragraph);
    return 0;
}
