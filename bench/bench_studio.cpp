// The studio window's speed on the offscreen platform at 1440×900: building and first
// painting it over the two classics, and repainting after a language switch, a zoom
// step, a book-tab switch and a removal and its undo. Prints the median and the
// slowest of each, against the budgets (250 ms for the first paint, one 60 Hz frame
// for each repaint).
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "main_studio_view.h"
#include "offscreen_render.h"
#include "studio_style.h"
#include "studio_test_support.h"

using namespace zorv;

namespace {

constexpr int kBuildSamples = 15;
constexpr int kStepSamples = 61;
constexpr QSize kSize{1440, 900};

struct Figure {
    double median;
    double slowest;
};

Figure summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

Figure measure(int samples, const std::function<void()>& step) {
    std::vector<double> ms;
    for (int i = 0; i < samples; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return summarise(std::move(ms));
}

studiotest::Studio::Options classics() {
    studiotest::Studio::Options options;
    options.seedClassics = true;
    return options;
}

// What a repaint costs: the posted refreshes, both layout passes and the window's own
// repaint of what they left dirty into its backing store, as a shown window does on
// the next frame. The flush already delivers that repaint; the last call paints
// whatever became dirty after it. A second full render on top would paint the window
// twice, which no real window does.
void repaint(QWidget& view) {
    widgets::flushPendingUpdates(view);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void report(const char* what, Figure figure, double budget) {
    std::printf("%-44s %8.2f %8.2f %8.0f  %s\n", what, figure.median, figure.slowest, budget,
                figure.median <= budget ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    widgets::applyStudioStyle(application);

    std::printf("%-44s %8s %8s %8s\n", "studio window, 1440x900 offscreen (ms)", "median",
                "slowest", "budget");

    // Warm the font caches once, as a running program has.
    {
        studiotest::Studio studio(classics());
        windows::MainStudioView view(*studio.vm);
        widgets::hostOffscreen(view, kSize);
        repaint(view);
    }
    std::vector<std::unique_ptr<studiotest::Studio>> studios;
    for (int i = 0; i < kBuildSamples; ++i)
        studios.push_back(std::make_unique<studiotest::Studio>(classics()));
    int next = 0;
    report("build and first paint, two classics",
           measure(kBuildSamples,
                   [&] {
                       windows::MainStudioView view(*studios[next++]->vm);
                       widgets::hostOffscreen(view, kSize);
                       (void)view.grab();
                   }),
           250);

    studiotest::Studio studio(classics());
    ZorvaneViewModel& vm = *studio.vm;
    windows::MainStudioView view(vm);
    widgets::hostOffscreen(view, kSize);
    repaint(view);
    const std::string first = vm.books().at(0).id;
    const std::string second = vm.books().at(1).id;
    constexpr double kFrame = 1000.0 / 60.0;

    report("language switch",
           measure(kStepSamples,
                   [&] {
                       vm.toggleLanguage();
                       repaint(view);
                   }),
           kFrame);
    bool up = true;
    report("zoom step",
           measure(kStepSamples,
                   [&] {
                       if (up)
                           vm.zoomIn();
                       else
                           vm.zoomOut();
                       up = !up;
                       repaint(view);
                   }),
           kFrame);
    bool toSecond = true;
    report("book-tab switch",
           measure(kStepSamples,
                   [&] {
                       vm.selectBook(toSecond ? second : first);
                       toSecond = !toSecond;
                       repaint(view);
                   }),
           kFrame);
    // A removal and its undo, each timed on its own; the other half runs untimed.
    std::vector<double> removals;
    std::vector<double> undos;
    for (int i = 0; i < kStepSamples; ++i) {
        removals.push_back(measure(1, [&] {
                               vm.removeBook(vm.books().back());
                               repaint(view);
                           }).median);
        undos.push_back(measure(1, [&] {
                            vm.undoRemoveBook();
                            repaint(view);
                        }).median);
    }
    report("removal", summarise(removals), kFrame);
    report("undo of the removal", summarise(undos), kFrame);
    return 0;
}
