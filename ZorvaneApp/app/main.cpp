// ZorvaneApp: the studio window, or one of the batch modes when asked on the command line.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app_delegate.h"
#include "display_check.h"
#include "launch_options.h"
#include "studio_style.h"
#include "zorv_theme_gui.h"
#include "zorvane_application.h"

int main(int argc, char** argv) {
    // The batch modes run before any Qt object exists and never come back here.
    zorv::app::handleLaunchArguments(argc, argv);

    // Without a display Qt would abort with a long hint; one clear line instead.
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const auto message = zorv::app::missingDisplayMessage(arguments, std::getenv)) {
        std::fprintf(stderr, "%s\n", message->c_str());
        return 2;
    }

    // A session that is named but cannot be reached: the same kind of line, not Qt's abort.
    zorv::app::PlatformStartGuard guard(zorv::app::unreachableDisplayMessage(std::getenv));
    QApplication application(argc, argv);
    guard.release();
    QApplication::setApplicationName(QStringLiteral("Zorvane"));
    zorv::widgets::applyStudioStyle(application);
    if (auto icon = zorv::gui::appIconPreview())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(*icon)));

    zorv::app::ZorvaneAppDelegate delegate;
    delegate.attach(application);
    zorv::app::ZorvaneApplication studio(delegate);
    studio.show();
    return QApplication::exec();
}
