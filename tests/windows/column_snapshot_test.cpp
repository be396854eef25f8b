#include <gtest/gtest.h>

#include <QDir>

#include "offscreen_render.h"
#include "script_column.h"
#include "stage_column.h"
#include "widget_test_support.h"

namespace zorv::windows {
namespace {

using studiotest::Studio;

// Renders both columns over the seeded classics, in both languages at 100 % and 200 %,
// into ZORV_SNAPSHOT_DIR when it is set (for a person to look at).
TEST(ColumnSnapshots, RenderBothColumns) {
    const QByteArray folder = qgetenv("ZORV_SNAPSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "ZORV_SNAPSHOT_DIR not set";
    widgettest::application();
    Studio::Options options;
    options.seedClassics = true;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    RegionContext ctx{vm};
    for (const char* book : {"first", "second", "busy"}) {
        if (std::string(book) == "second" && vm.books().size() > 1) vm.selectBook(vm.books()[1].id);
        if (std::string(book) == "busy") {
            // The first classic with answers, a recap, a new take in the video loop and
            // a pad's feedback.
            vm.selectBook(vm.books()[0].id);
            for (const std::string& question : vm.currentSuggestedQuestions())
                vm.submitQuestion(question);
            vm.triggerTenSecondRecap();
            vm.requestNewTakeWithAnchor();
            vm.setStageMode(StageDisplayMode::videoLoop);
            vm.playFoleyCue(FoleyCue::mechanicalClock);
            vm.setSelectedCastFilter(vm.currentBook()->cast.at(1).name);
        }
        for (AppLanguage lang : {AppLanguage::spanish, AppLanguage::english}) {
            for (double scale : {1.0, 2.0}) {
                vm.setLanguage(lang);
                vm.setUiScale(scale);
                ScriptColumn script(ctx);
                StageColumn stage(ctx);
                const QString suffix = QString("%1-%2-%3")
                                           .arg(book)
                                           .arg(lang == AppLanguage::english ? "en" : "es")
                                           .arg(int(scale * 100));
                // Tall enough for the content: the window scrolls its stacked columns at
                // large text.
                const int height = scale > 1.5 ? 1500 : 900;
                widgets::renderViewSnapshotPNG(
                    script, QDir(folder).filePath("script-" + suffix + ".png"), 700, height);
                widgets::renderViewSnapshotPNG(
                    stage, QDir(folder).filePath("stage-" + suffix + ".png"), 700, height);
            }
        }
    }
}

}  // namespace
}  // namespace zorv::windows
