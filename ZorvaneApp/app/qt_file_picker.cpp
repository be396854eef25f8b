/*
 * Turns a request's title and extensions into a file dialog over the parent window, and the user's
 * choice into a path.
 */
#include "qt_file_picker.h"

#include <QFileDialog>
#include <QStringList>

namespace zorv::app {

std::optional<std::filesystem::path> QtFilePicker::pickBookFile(
    const BookFilePanelRequest& request) {
    // Extensions must come without a leading dot: "epub" and "pdf" become "*.epub *.pdf".
    QStringList patterns;
    for (const std::string& extension : request.allowedExtensions)
        patterns << QStringLiteral("*.") + QString::fromStdString(extension);
    const QString filter =
        QStringLiteral("EPUB / PDF / TXT (%1)").arg(patterns.join(QLatin1Char(' ')));
    const QString chosen = QFileDialog::getOpenFileName(
        m_window, QString::fromStdString(request.title), QString(), filter);
    // A cancelled dialog gives a null string, which also counts as empty.
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

}  // namespace zorv::app
