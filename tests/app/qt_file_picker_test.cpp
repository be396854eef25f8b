// The open panel for a book file: Qt's own dialog in the studio's language, opening in
// the Documents folder (else home), and leaving nothing behind in the user's folders.
#include "qt_file_picker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/temp_home.h"
#include "widget_test_support.h"

namespace zorv::app {
namespace {

namespace fs = std::filesystem;

// A temporary home as the only user folders the process knows of.
class PickerTest : public ::testing::Test {
protected:
    PickerTest() {
        widgettest::application();
        for (const char* name : kVariables) m_saved.push_back(qgetenv(name));
        qputenv("HOME", QByteArray::fromStdString(home.path().string()));
        for (const char* name : kVariables)
            if (std::string(name) != "HOME") qunsetenv(name);
    }
    ~PickerTest() override {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            if (m_saved[i].isNull()) {
                qunsetenv(kVariables[i]);
            } else {
                qputenv(kVariables[i], m_saved[i]);
            }
        }
    }

    // Opens the panel; `answer` looks at it once it shows and closes it.
    std::optional<fs::path> pick(AppLanguage lang,
                                 const std::function<void(QFileDialog&)>& answer) {
        QTimer::singleShot(0, [answer] {
            auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (panel == nullptr) {
                ADD_FAILURE() << "no modal file panel";
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (auto* other = qobject_cast<QFileDialog*>(window)) other->reject();
                return;
            }
            answer(*panel);
        });
        QtFilePicker picker;
        return picker.pickBookFile({.title = lang == AppLanguage::english
                                                 ? "Import DRM-Free Book"
                                                 : "Importar libro libre de DRM",
                                    .language = lang,
                                    .allowedExtensions = {"epub", "pdf", "txt", "md", "markdown"}});
    }

    // Every file and folder under the home, relative to it.
    QStringList homeContents() const {
        QStringList found;
        const QString root = QString::fromStdString(home.path().string());
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) found << it.next().mid(root.size() + 1);
        found.sort();
        return found;
    }

    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                 "XDG_CACHE_HOME", "XDG_STATE_HOME"};
    testing_support::TempHome home;

private:
    std::vector<QByteArray> m_saved;
};

TEST_F(PickerTest, OpensInDocumentsInTheStudiosLanguageAndWritesNothing) {
    fs::create_directories(home.path() / "Documents");
    std::ofstream(home.path() / "Documents/libro.epub") << "x";
    QString folder, title, accept, cancel, fileName, lookIn;
    bool native = true;
    const auto chosen = pick(AppLanguage::spanish, [&](QFileDialog& panel) {
        folder = panel.directory().absolutePath();
        title = panel.windowTitle();
        accept = panel.labelText(QFileDialog::Accept);
        cancel = panel.labelText(QFileDialog::Reject);
        fileName = panel.labelText(QFileDialog::FileName);
        lookIn = panel.labelText(QFileDialog::LookIn);
        native = !panel.testOption(QFileDialog::DontUseNativeDialog);
        // Elsewhere the file is not there, and Open would stop at Qt's warning box.
        if (folder.toStdString() != (home.path() / "Documents").string()) return panel.reject();
        panel.selectFile(QStringLiteral("libro.epub"));
        static_cast<QDialog&>(panel).accept();  // as the Open button does
    });
    EXPECT_EQ(folder.toStdString(), (home.path() / "Documents").string());
    EXPECT_EQ(title, QStringLiteral("Importar libro libre de DRM"));
    EXPECT_EQ(accept, QStringLiteral("Abrir"));
    EXPECT_EQ(cancel, QStringLiteral("Cancelar"));
    EXPECT_EQ(fileName, QStringLiteral("Nombre de archivo:"));
    EXPECT_EQ(lookIn, QStringLiteral("Buscar en:"));
    EXPECT_FALSE(native);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, home.path() / "Documents/libro.epub");
    // Nothing but what the test made: no QtProject.conf, no remembered folders.
    EXPECT_EQ(homeContents().join(QLatin1Char(' ')).toStdString(),
              "Documents Documents/libro.epub");
}

TEST_F(PickerTest, WithoutDocumentsItOpensAtHomeAndCancelPicksNothing) {
    QString folder, accept, fileType;
    const auto chosen = pick(AppLanguage::english, [&](QFileDialog& panel) {
        folder = panel.directory().absolutePath();
        accept = panel.labelText(QFileDialog::Accept);
        fileType = panel.labelText(QFileDialog::FileType);
        panel.reject();
    });
    EXPECT_EQ(folder.toStdString(), home.path().string());
    EXPECT_EQ(accept, QStringLiteral("Open"));
    EXPECT_EQ(fileType, QStringLiteral("Files of type:"));
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(homeContents().isEmpty()) << homeContents().join(QLatin1Char(' ')).toStdString();
}

// The rest of the panel (its tool tips, headers and menus) is Qt's own text, in
// Spanish from Qt's translations, and in English again afterwards.
TEST_F(PickerTest, QtsOwnTextsFollowTheLanguage) {
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(translations + QStringLiteral("/qtbase_es.qm")))
        GTEST_SKIP() << "Qt's Spanish texts are not installed (Debian: qt6-translations-l10n)";
    const auto backTip = [&](AppLanguage lang) {
        QString tip;
        pick(lang, [&](QFileDialog& panel) {
            if (auto* back = panel.findChild<QToolButton*>(QStringLiteral("backButton")))
                tip = back->toolTip();
            panel.reject();
        });
        return tip.toStdString();
    };
    EXPECT_EQ(backTip(AppLanguage::english), "Back");
    EXPECT_EQ(backTip(AppLanguage::spanish), "Atrás");
    EXPECT_EQ(backTip(AppLanguage::english), "Back");
}

}  // namespace
}  // namespace zorv::app
