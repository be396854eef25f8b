#pragma once

#include <QPointer>
#include <QWidget>

#include "iFilePicker.h"

namespace zorv::app {

// The open panel for a book file: Qt's own file dialog over the window, in the
// studio's language, opening in the Documents folder (else the home folder), and
// writing nothing of its own (no remembered folders or view state).
class QtFilePicker : public IFilePicker {
public:
    void setParentWindow(QWidget* window) { m_window = window; }
    std::optional<std::filesystem::path> pickBookFile(const BookFilePanelRequest& request) override;

private:
    QPointer<QWidget> m_window;
};

}  // namespace zorv::app
