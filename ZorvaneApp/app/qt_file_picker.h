#pragma once

#include <QPointer>
#include <QWidget>

#include "iFilePicker.h"

namespace zorv::app {

// The open panel for a book file: a QFileDialog over the window.
class QtFilePicker : public IFilePicker {
public:
    void setParentWindow(QWidget* window) { m_window = window; }
    std::optional<std::filesystem::path> pickBookFile(const BookFilePanelRequest& request) override;

private:
    QPointer<QWidget> m_window;
};

}  // namespace zorv::app
