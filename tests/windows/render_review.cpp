// Renders the studio view to PNGs for a person to look at: both languages at
// 1440×900 and the 200 % zoom. Usage: zorv_render_review OUTPUT_DIR
#include <QApplication>
#include <cstdio>

#include "main_studio_view.h"
#include "offscreen_render.h"
#include "studio_style.h"
#include "studio_test_support.h"

// A picture that fails is counted and the rest are still rendered. The exit code is 2 without an
// output folder, 1 if any picture failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    // Qt picks its platform plugin in the QApplication constructor, so the variable has to be set
    // before it. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    zorv::widgets::applyStudioStyle(application);
    const QString dir = QString::fromLocal8Bit(argv[1]);

    struct Shot {
        const char* name;
        zorv::AppLanguage language;
        double scale;
        int width, height;
    };
    const Shot shots[] = {
        {"studio-es.png", zorv::AppLanguage::spanish, 1.0, 1440, 900},
        {"studio-en.png", zorv::AppLanguage::english, 1.0, 1440, 900},
        {"studio-200.png", zorv::AppLanguage::english, 2.0, 1440, 900},
        {"studio-200-es.png", zorv::AppLanguage::spanish, 2.0, 1440, 900},
        {"studio-175-1300.png", zorv::AppLanguage::spanish, 1.75, 1300, 900},
    };
    int failures = 0;
    for (const Shot& shot : shots) {
        // A fresh studio for each shot keeps language and scale from carrying over; both are set
        // before the view is built.
        zorv::studiotest::Studio::Options options;
        options.seedClassics = true;
        zorv::studiotest::Studio studio(options);
        studio.vm->setLanguage(shot.language);
        studio.vm->setUiScale(shot.scale);
        // An optional second argument becomes the status banner in the shots of this table; the
        // two pictures after the loop do not take it.
        if (argc > 2) studio.vm->setStatusBanner(std::string(argv[2]));
        zorv::windows::MainStudioView view(*studio.vm);
        if (!zorv::widgets::renderViewSnapshotPNG(
                view, dir + QLatin1Char('/') + QLatin1String(shot.name), shot.width, shot.height))
            ++failures;
        // With the variable set, prints the name, position within its parent, size and visibility
        // of every named widget to stderr, after the picture has been rendered.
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
        // Removing a book leaves an undo offer pending, so the view is built and rendered in that
        // state.
        studio.vm->removeBook(studio.vm->books().back());
        zorv::windows::MainStudioView view(*studio.vm);
        if (!zorv::widgets::renderViewSnapshotPNG(view, dir + QStringLiteral("/studio-undo.png"),
                                                  1440, 900))
            ++failures;
    }
    {
        zorv::studiotest::Studio studio;
        zorv::windows::MainStudioView view(*studio.vm);
        if (!zorv::widgets::renderViewSnapshotPNG(view, dir + QStringLiteral("/studio-empty.png"),
                                                  1440, 900))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
