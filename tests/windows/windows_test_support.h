/*
 * Hosts a studio view offscreen for tests and reads it back by object name, as pixels or as widget
 * positions. Lookups, text reads and grabs first apply the view's pending updates, so a test can
 * change the view model and read the result straight away; rectIn applies none.
 */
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

}  // namespace zorv::windowtest
