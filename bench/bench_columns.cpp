// The two work columns inside the studio view at 1440×900, offscreen: a theater step,
// switching to an imported book of 10,000 beats, scrolling its list by a page, one
// keystroke in the question field, a simulator repaint, and the memory that book adds.
// Each figure is the median of its runs, with the time until every posted refresh and
// repaint has run.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "beat_list.h"
#include "generated_library.h"
#include "main_studio_view.h"
#include "offscreen_render.h"
#include "relativity_canvas.h"
#include "studio/studio_test_support.h"
#include "studio_style.h"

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

// The comparison is strict, so a figure equal to its limit prints OVER.
void row(const char* what, double figure, const char* unit, double limit) {
    std::printf("| %-52s | %9.2f %-2s | < %5.0f %-2s | %s |\n", what, figure, unit, limit, unit,
                figure < limit ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    // A platform already chosen in the environment is kept. The variable must be set before
    // QApplication is constructed, since the platform is loaded there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    widgets::applyStudioStyle(application);

    studiotest::Studio::Options options;
    options.seedClassics = true;
    options.fill = [](ZorvaneIndex& index) {
        // The fixed seed makes the generated beats the same in each execution, which keeps figures
        // comparable.
        bench::Lcg rng{bench::kLibrarySeed};
        BookRecord big = bench::makeBook("imported-10k", kBigBeats / bench::kBeatsPerPage, 1.0);
        big.titleES = big.titleEN = "Imported 10k";
        index.upsert(big, bench::makeBeats("imported-10k", kBigBeats, rng));
    };
    studiotest::Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    std::string classic, scientific;
    // If several books qualify, the last one is used. The classic must not have the scientific
    // canvas, so that book is kept for the simulator steps.
    for (const BookRecord& book : vm.books()) {
        if (book.isBundledClassic && !book.isScientificCanvasEnabled) classic = book.id;
        if (book.isScientificCanvasEnabled) scientific = book.id;
    }
    vm.selectBook(classic);
    windows::MainStudioView view(vm);
    widgets::hostOffscreen(view, QSize(1440, 900));
    // The first layout and paint happen here, before any timing.
    settle(view);

    std::printf(
        "| measured at 1440x900 offscreen (median)                | figure       | limit      |    "
        "|\n");
    std::printf(
        "|------------------------------------------------------|--------------|------------|----|"
        "\n");

    // A theater step: the spoken beat becomes active, the stage and status follow.
    auto theaterStep = [&](int runs) {
        // Playback is switched on for the steps and off again afterwards, both untimed. The beats
        // are read at call time, so the same lambda serves whichever book is selected.
        vm.toggleTheaterPlayback();
        const std::vector<SceneBeat> beats = vm.currentBeats();
        std::size_t next = 0;
        const double ms = medianMs(runs, nullptr, [&] {
            // The index wraps round, so a book with fewer beats than runs starts again from its
            // first; the list must not be empty.
            studio.theater->speak(beats[next++ % beats.size()]);
            settle(view);
        });
        vm.toggleTheaterPlayback();
        settle(view);
        return ms;
    };
    row("theater step on a classic", theaterStep(40), "ms", 4);

    // The baseline is read after the view has shown and played a classic, so those costs are not
    // charged to the large book.
    const double classicMB = residentMB();
    const double switchMs = medianMs(
        9,
        [&] {
            // Going back to the classic is untimed, so only the switch towards the large book
            // counts. After the ninth run the large book stays selected, as the following steps
            // require.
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
        // Each run continues from the last position, and the scroll bar clamps the value at its
        // maximum.
        bar->setValue(bar->value() + bar->pageStep());
        settle(view);
    });
    row("scroll its beat list by one page", scrollMs, "ms", 8);
    const double bigMB = residentMB();

    auto* field = view.findChild<QLineEdit*>("dialogue.question");
    field->setFocus();
    const double keyMs = medianMs(60, nullptr, [&] {
        // sendEvent delivers synchronously and does not take ownership, so events on the stack are
        // fine. The text grows by one letter per run.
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
        // The mass rises by 0.1 and returns to 0.3 after about 3.4, so consecutive calls never
        // give the same value. Both simulator measurements share this counter.
        mass = mass >= 3.4 ? 0.3 : mass + 0.1;
        return mass;
    };
    const double drawMs = medianMs(40, nullptr, [&] {
        drawing->setValues(nextMass(), 0.65);
        // repaint draws immediately, so this figure needs no settle and covers the drawing alone;
        // the next one goes through the view model and the whole view.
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
    // The larger reading was taken after the list had been played and scrolled, so it includes
    // memory gained by those steps as well as by loading.
    row("memory with the 10,000-beat book over a classic", bigMB - classicMB, "MB", 60);
    return 0;
}
