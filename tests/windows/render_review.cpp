// Renders the studio view to PNGs for a person to look at: both languages at
// 1440×900, the 130 %, 175 % and 200 % zooms, and the first window size with the banner
// over the simulator's book. Usage: zorv_render_review OUTPUT_DIR [BANNER]
#include <QApplication>
#include <cstdio>

#include "library/bundled_classics_catalog.h"
#include "main_studio_view.h"
#include "main_studio_window.h"
#include "offscreen_render.h"
#include "studio_style.h"
#include "studio_test_support.h"

// Makes one PNG per table row and then two more, for a pending undo and an empty library. A new
// Studio is built for every picture, so language, zoom and answers never leak from one to the
// next. Rows marked simulatorWindow grab the whole main window, while the others render the view
// alone. A failed save is counted and the run goes on; the exit code is 0 when all were saved, 1
// when some were not, and 2 when the output directory is not given.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    // Qt reads the platform when the application object is built, so this has to come first. A
    // value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    zorv::widgets::applyStudioStyle(application);
    const QString dir = QString::fromLocal8Bit(argv[1]);

    struct Shot {
        const char* name;
        zorv::AppLanguage language;
        double scale;
        int width, height;
        // The whole window (menu bar included) over the simulator's book, with the banner
        // up and one answer in the history.
        bool simulatorWindow = false;
    };
    // Rows with five values leave simulatorWindow at its default, false, and so take the view-only
    // path.
    const Shot shots[] = {
        {"studio-es.png", zorv::AppLanguage::spanish, 1.0, 1440, 900},
        {"studio-en.png", zorv::AppLanguage::english, 1.0, 1440, 900},
        {"studio-130-es.png", zorv::AppLanguage::spanish, 1.3, 1440, 900},
        {"studio-130-en.png", zorv::AppLanguage::english, 1.3, 1440, 900},
        {"studio-175-es.png", zorv::AppLanguage::spanish, 1.75, 1440, 900},
        {"studio-200.png", zorv::AppLanguage::english, 2.0, 1440, 900},
        {"studio-200-es.png", zorv::AppLanguage::spanish, 2.0, 1440, 900},
        {"studio-175-1300.png", zorv::AppLanguage::spanish, 1.75, 1300, 900},
        {"window-simulator-es.png", zorv::AppLanguage::spanish, 1.0, 1400, 880, true},
        {"window-simulator-en.png", zorv::AppLanguage::english, 1.0, 1400, 880, true},
        {"window-simulator-200-en.png", zorv::AppLanguage::english, 2.0, 1400, 880, true},
    };
    int failures = 0;
    for (const Shot& shot : shots) {
        zorv::studiotest::Studio::Options options;
        options.seedClassics = true;
        zorv::studiotest::Studio studio(options);
        studio.vm->setLanguage(shot.language);
        studio.vm->setUiScale(shot.scale);
        // The optional banner goes on the table's pictures only; the two after the loop are made
        // without it.
        if (argc > 2) studio.vm->setStatusBanner(std::string(argv[2]));
        const QString path = dir + QLatin1Char('/') + QLatin1String(shot.name);
        if (shot.simulatorWindow) {
            // The order matters: the suggested questions are those of the current book, so the
            // book is selected before the first one is submitted.
            studio.vm->selectBook(std::string(zorv::BundledClassicsCatalog::relativityBookId));
            studio.vm->setStageMode(zorv::StageDisplayMode::interactiveCanvas);
            studio.vm->submitQuestion(studio.vm->currentSuggestedQuestions().front());
            // Without a banner argument a fixed Spanish text is used, in the English pictures too,
            // so these rows always show the banner.
            if (argc <= 2) studio.vm->setStatusBanner(std::string("Biblioteca lista."));
            zorv::windows::MainStudioWindow window(*studio.vm);
            window.setAttribute(Qt::WA_DontShowOnScreen);
            window.resize(shot.width, shot.height);
            window.show();
            // Runs the pending layout and updates, so that the grab below shows the window in its
            // final state.
            zorv::widgets::flushPendingUpdates(window);
            if (!window.grab().save(path)) ++failures;
            continue;
        }
        zorv::windows::MainStudioView view(*studio.vm);
        if (!zorv::widgets::renderViewSnapshotPNG(view, path, shot.width, shot.height)) ++failures;
        // Lists the named widgets with their position in their parent, size and visibility, after
        // the render so that the layout is done.
        if (qEnvironmentVariableIsSet("ZORV_REVIEW_DEBUG"))
            for (QWidget* w : view.findChildren<QWidget*>())
                if (!w->objectName().isEmpty())
                    std::fprintf(stderr, "%s %d,%d %dx%d vis=%d\n", qPrintable(w->objectName()),
                                 w->x(), w->y(), w->width(), w->height(), w->isVisible());
    }
    {
        zorv::studiotest::Studio::Options options;
        options.seedClassics = true;
        zorv::studiotest::Studio studio(options);
        // Removing a book leaves an undo offer pending, which is what this picture shows.
        studio.vm->removeBook(studio.vm->books().back());
        zorv::windows::MainStudioView view(*studio.vm);
        if (!zorv::widgets::renderViewSnapshotPNG(view, dir + QStringLiteral("/studio-undo.png"),
                                                  1440, 900))
            ++failures;
    }
    {
        // Default options seed no classics, so the view opens on the empty state.
        zorv::studiotest::Studio studio;
        zorv::windows::MainStudioView view(*studio.vm);
        if (!zorv::widgets::renderViewSnapshotPNG(view, dir + QStringLiteral("/studio-empty.png"),
                                                  1440, 900))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
