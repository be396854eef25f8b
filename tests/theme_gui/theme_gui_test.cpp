/*
 * Checks that theme values become the expected Qt colours and fonts, and that pictures are looked
 * up in the expected order. Picture tests write one-colour files into a temporary folder and
 * recognise the chosen file by its pixel. The resource root and the window icon are shared by the
 * whole process, so tests put them back when done. main creates the application before any test
 * runs, because the icon test needs it for its QPixmap.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <filesystem>
#include <fstream>
#include <random>

#include "theme/zorv_media_paths.h"
#include "theme/zorv_palette.h"
#include "zorv_theme_gui.h"

using namespace zorv;

namespace {

// A resource folder of its own per test, removed afterwards.
class ResourceFolder {
public:
    // Media is created here because writeImage makes no folders of its own. The loader is pointed
    // at the root once the folder exists.
    ResourceFolder() {
        std::random_device seed;
        m_root = std::filesystem::temp_directory_path() /
                 ("zorv-theme-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(m_root / "Media");
        ZorvMediaLoader::setResourceRoot(m_root);
    }
    // The shared root is reset before the files go, so a later lookup does not lead into a deleted
    // folder. The error_code overload keeps a failed removal from throwing in a destructor.
    ~ResourceFolder() {
        ZorvMediaLoader::setResourceRoot(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    const std::filesystem::path& root() const { return m_root; }

    // Writes a one-colour picture, so a test can tell which file was taken.
    void writeImage(const std::filesystem::path& relative, QRgb colour, const char* format) const {
        // A failed ASSERT_TRUE leaves this helper but not the calling test, which goes on with the
        // failure recorded.
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString((m_root / relative).string()), format));
    }

private:
    std::filesystem::path m_root;
};

// A missing picture gives 0, which has alpha 0. It cannot equal a qRgb value, whose alpha is 255,
// so an absent file fails the comparison.
QRgb colourOf(const std::optional<QImage>& picture) { return picture ? picture->pixel(0, 0) : 0; }

}  // namespace

TEST(ThemeGui, ColoursAndFontsFollowTheValues) {
    const QColor blue = gui::toQColor(ZorvPalette::primaryBlue());
    EXPECT_EQ(blue.rgb(), qRgb(0x2B, 0x8A, 0xFF));
    // QColor keeps alpha in limited precision, so 0.5 does not come back exactly.
    EXPECT_NEAR(gui::toQColor(ZorvColor::fromHex(0x2B8AFF, 0.5)).alphaF(), 0.5, 1e-4);

    const ZorvTypeScale scale(1.5);
    const QFont heading = gui::toQFont(scale.heading());
    EXPECT_EQ(heading.pixelSize(), 29);
    EXPECT_EQ(heading.weight(), QFont::Bold);
    EXPECT_EQ(heading.family(), QString("Inter"));
    EXPECT_EQ(gui::toQFont(scale.control()).weight(), QFont::DemiBold);
    EXPECT_EQ(gui::toQFont(scale.reading()).weight(), QFont::Normal);
}

TEST(ThemeGui, ImageLookupPrefersMediaJpegThenRootJpegThenPng) {
    ResourceFolder folder;
    folder.writeImage("Media/both.jpg", qRgb(255, 0, 0), "JPG");
    folder.writeImage("both.jpg", qRgb(0, 0, 255), "JPG");
    folder.writeImage("onlypng.png", qRgb(0, 255, 0), "PNG");
    folder.writeImage("Media/mediapng.png", qRgb(0, 255, 0), "PNG");

    // JPEG is lossy, so red is tested with a threshold; the blue file in the root would give a red
    // part near 0. The PNG colours below survive exactly.
    EXPECT_GT(qRed(colourOf(gui::image("both"))), 200);  // the one in Media
    EXPECT_EQ(colourOf(gui::image("onlypng")), qRgb(0, 255, 0));
    EXPECT_FALSE(gui::image("mediapng").has_value());  // a PNG in Media is not looked up
    EXPECT_FALSE(gui::image("missing").has_value());
}

TEST(ThemeGui, UnreadableResourceFallsThroughAndPathsWork) {
    ResourceFolder folder;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // lookup. This file comes first in the order but does not decode, so the PNG in the root must
    // be taken.
    std::ofstream(folder.root() / "Media" / "broken.jpg") << "not a picture";
    folder.writeImage("broken.png", qRgb(0, 255, 0), "PNG");
    EXPECT_EQ(colourOf(gui::image("broken")), qRgb(0, 255, 0));

    folder.writeImage("elsewhere.png", qRgb(0, 255, 0), "PNG");
    // A full path with its extension is accepted where the other cases pass a bare name.
    const auto absolute = (folder.root() / "elsewhere.png").string();
    EXPECT_EQ(colourOf(gui::image(absolute)), qRgb(0, 255, 0));
}

TEST(ThemeGui, AppIconPreviewFallsBackToTheWindowIcon) {
    ResourceFolder folder;
    EXPECT_FALSE(gui::appIconPreview().has_value());  // no artwork, no icon set
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(qRgb(0, 0, 255));
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    EXPECT_TRUE(gui::appIconPreview().has_value());
    // The icon is cleared so that the green picture below can come from the artwork file alone.
    QGuiApplication::setWindowIcon(QIcon());

    folder.writeImage("AppIconPreview.png", qRgb(0, 255, 0), "PNG");
    EXPECT_EQ(colourOf(gui::appIconPreview()), qRgb(0, 255, 0));
}

int main(int argc, char** argv) {
    // Qt picks its platform plugin while the application is constructed, so this must come first.
    // "offscreen" lets the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
