#pragma once

#include <QSize>
#include <optional>

#include "main_studio_window.h"
#include "sheet_dialog.h"
#include "sheet_presenter.h"
#include "studio_test_support.h"
#include "widget_test_support.h"

namespace zorv::windows {

// The studio window off screen, at `size` when one is given, for the tests that drive
// its sheet presenter; the dialog is read once the pending updates have run.
struct PresenterWindow {
    explicit PresenterWindow(studiotest::Studio& studio, std::optional<QSize> size = std::nullopt)
        : window(*studio.vm) {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        if (size) window.resize(*size);
        window.show();
        flush();
    }
    void flush() { widgets::flushPendingUpdates(window); }
    SheetDialog* dialog() {
        flush();
        return window.presenter().dialog();
    }
    MainStudioWindow window;
};

}  // namespace zorv::windows
