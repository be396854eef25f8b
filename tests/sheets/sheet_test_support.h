#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "studio_test_support.h"
#include "theme/zorv_media_paths.h"
#include "widget_test_support.h"

namespace zorv::sheettest {

using studiotest::Studio;
using studiotest::TempHome;

// The widget named `name` under `root`; a missing one fails the test (the exception
// ends it, which GoogleTest reports) rather than handing out a null reference.
template <class T = QWidget>
T& child(QWidget& root, const QString& name) {
    T* found = root.findChild<T*>(name);
    if (found == nullptr) throw std::runtime_error("no widget " + name.toStdString());
    return *found;
}

template <class T = QWidget>
bool has(QWidget& root, const QString& name) {
    return root.findChild<T*>(name) != nullptr;
}

// Whether the widget would be shown with its window (hidden ones take no room).
inline bool shown(QWidget& root, const QString& name) {
    QWidget* found = root.findChild<QWidget*>(name);
    return found != nullptr && found->isVisibleTo(&root);
}

inline int pixels(QWidget& root, const QString& name) {
    return child(root, name).font().pixelSize();
}

inline QString text(QWidget& root, const QString& name) {
    if (auto* button = root.findChild<QAbstractButton*>(name)) return button->text();
    return child<QLabel>(root, name).text();
}

// A folder of resources for one test: the images the sheets ask for, drawn here.
class TempResources {
public:
    TempResources() { ZorvMediaLoader::setResourceRoot(m_dir.path()); }
    ~TempResources() { ZorvMediaLoader::setResourceRoot(std::nullopt); }
    const std::filesystem::path& path() const { return m_dir.path(); }

    // A small gradient picture saved as `<name>.png`.
    void addImage(const std::string& name, QSize size = {320, 180}) const {
        QImage picture(size, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, QColor(0x1D, 0x4E, 0x89));
        gradient.setColorAt(1, QColor(0xD4, 0xAF, 0x37));
        painter.fillRect(picture.rect(), gradient);
        painter.end();
        picture.save(QString::fromStdString((m_dir.path() / (name + ".png")).string()));
    }

private:
    TempHome m_dir;
};

}  // namespace zorv::sheettest
