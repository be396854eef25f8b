#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include "offscreen_render.h"
#include "studio_style.h"
#include "studio_test_support.h"

namespace zorv::widgettest {

// The widget tests' application: made before the studio support asks for one, with
// the program's own style, so the studio's `Studio` shares it.
inline QApplication& application() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "zorv_widget_tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    widgets::applyStudioStyle(*app);
    return *app;
}

// Shows `widget` offscreen at `size` and flushes its refreshes and layouts.
inline void host(QWidget& widget, QSize size) {
    application();
    widgets::hostOffscreen(widget, size);
}

inline QImage snapshot(QWidget& widget) {
    widgets::flushPendingUpdates(widget);
    return widget.grab().toImage();
}

// Colours compared within a small tolerance: antialiasing and premultiplication.
inline bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace zorv::widgettest
