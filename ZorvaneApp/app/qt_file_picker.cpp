#include "qt_file_picker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTranslator>

#include "studio_text.h"

namespace zorv::app {
namespace {

constexpr TextPair kLookIn{"Buscar en:", "Look in:"};
constexpr TextPair kFileName{"Nombre de archivo:", "File name:"};
constexpr TextPair kFileType{"Archivos de tipo:", "Files of type:"};
constexpr TextPair kOpen{"Abrir", "Open"};
constexpr TextPair kCancel{"Cancelar", "Cancel"};

// Qt's file dialog keeps its folders and view state in the user's QtProject.conf; the
// studio writes nothing but its library and settings, so Qt's own settings go nowhere
// (a folder under a device file, which not even root can create).
void keepNoQtSettings() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

// Qt's own Spanish texts (qt6-translations-l10n) for the parts of the panel the studio
// does not name itself, while the panel is open.
class QtSpanishTexts {
public:
    explicit QtSpanishTexts(AppLanguage language) {
        if (language == AppLanguage::english) return;
        m_installed = m_translator.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"),
                                        QStringLiteral("_"),
                                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                      QCoreApplication::installTranslator(&m_translator);
    }
    ~QtSpanishTexts() {
        if (m_installed) QCoreApplication::removeTranslator(&m_translator);
    }
    QtSpanishTexts(const QtSpanishTexts&) = delete;
    QtSpanishTexts& operator=(const QtSpanishTexts&) = delete;

private:
    QTranslator m_translator;
    bool m_installed = false;
};

// The folder the panel opens in: the user's Documents folder when it exists, else home.
QString bookPanelStartFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

}  // namespace

std::optional<std::filesystem::path> QtFilePicker::pickBookFile(
    const BookFilePanelRequest& request) {
    keepNoQtSettings();
    const AppLanguage lang = request.language;
    const QtSpanishTexts qtTexts(lang);
    QStringList patterns;
    for (const std::string& extension : request.allowedExtensions)
        patterns << QStringLiteral("*.") + QString::fromStdString(extension);
    const QString filter =
        QStringLiteral("EPUB / PDF / TXT (%1)").arg(patterns.join(QLatin1Char(' ')));

    QFileDialog panel(m_window, QString::fromStdString(request.title), bookPanelStartFolder(),
                      filter);
    panel.setObjectName(QStringLiteral("bookFilePanel"));
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                      : QFileDialog::ExistingFile);
    panel.setLocale(QLocale(lang == AppLanguage::english ? QLocale::English : QLocale::Spanish));
    panel.setLabelText(QFileDialog::LookIn, kLookIn.qIn(lang));
    panel.setLabelText(QFileDialog::FileName, kFileName.qIn(lang));
    panel.setLabelText(QFileDialog::FileType, kFileType.qIn(lang));
    panel.setLabelText(QFileDialog::Accept, kOpen.qIn(lang));
    panel.setLabelText(QFileDialog::Reject, kCancel.qIn(lang));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(panel.selectedFiles().constFirst().toStdString());
}

}  // namespace zorv::app
