#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include "main_studio_view.h"
#include "widget_test_support.h"

namespace zorv::windowtest {

// A studio view hosted offscreen at `size` over `studio`'s view model.
struct HostedView {
    explicit HostedView(studiotest::Studio& studio, QSize size = {1440, 900}) : view(*studio.vm) {
        widgettest::host(view, size);
    }
    void flush() { widgets::flushPendingUpdates(view); }

    // Gives null when no descendant of type T has that name.
    template <class T = QWidget>
    T* find(const QString& name) {
        flush();
        return view.findChild<T*>(name);
    }
    QString text(const QString& name) {
        flush();
        if (auto* button = view.findChild<QAbstractButton*>(name)) return button->text();
        if (auto* label = view.findChild<QLabel*>(name)) return label->text();
        return QStringLiteral("<missing %1>").arg(name);
    }
    QImage grab() {
        flush();
        return view.grab().toImage();
    }

    windows::MainStudioView view;
};

// The position of a widget inside the view.
inline QRect rectIn(QWidget& view, QWidget& widget) {
    return QRect(widget.mapTo(&view, QPoint(0, 0)), widget.size());
}

// Whether `widget` is shown whole in `view`: visible, and inside every widget around it
// up to the view, so no scroll viewport or window edge cuts any of it away.
inline bool shownWhole(QWidget& view, QWidget& widget) {
    if (!widget.isVisible()) return false;
    const QRect rect = rectIn(view, widget);
    for (QWidget* around = widget.parentWidget(); around != nullptr;
         around = around->parentWidget()) {
        if (!rectIn(view, *around).contains(rect)) return false;
        if (around == &view) return true;
    }
    return false;
}

// How much of `widget`'s height shows in `view` through every widget around it.
inline int shownHeight(QWidget& view, QWidget& widget) {
    if (!widget.isVisible()) return 0;
    QRect shown = rectIn(view, widget);
    for (QWidget* around = widget.parentWidget(); around != nullptr && !shown.isEmpty();
         around = around->parentWidget()) {
        shown = shown.intersected(rectIn(view, *around));
        if (around == &view) break;
    }
    return shown.isEmpty() ? 0 : shown.height();
}

}  // namespace zorv::windowtest
