// The offscreen snapshot and frame helpers: sizes, atomic writes and fresh state.
#include "offscreen_render.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>
#include <filesystem>

#include "card_frame.h"
#include "refresh_scheduler.h"
#include "widget_test_support.h"

namespace zorv::widgets {
namespace {

// A view whose colour follows the view model's language through a posted refresh.
class LanguageSwatch : public CardFrame {
public:
    // The view model is held by reference and must outlive the swatch. The direct `refresh()`
    // gives the first fill, since no signal has marked the scheduler yet.
    explicit LanguageSwatch(ZorvaneViewModel& vm) : m_vm(vm), m_scheduler([this] { refresh(); }) {
        // The signal announces a coming change. Because the scheduler posts the refresh instead of
        // running it inside the signal, `refresh()` reads the language after the toggle has
        // finished.
        m_scheduler.watch(&vm, &ZorvaneViewModel::languageWillChange);
        refresh();
    }
    void refresh() {
        setFill(m_vm.language() == AppLanguage::english ? QColor(0, 200, 0)
                                                        : QColor(0x0F, 0x17, 0x2A));
    }

private:
    ZorvaneViewModel& m_vm;
    RefreshScheduler m_scheduler;
};

// A list whose refresh adds a row for each language change, without showing it: the
// layout shows a row added to a visible parent through a call it posts.
class GrowingList : public QWidget {
public:
    explicit GrowingList(ZorvaneViewModel& vm) : m_scheduler([this] { addRow(); }) {
        m_scheduler.watch(&vm, &ZorvaneViewModel::languageWillChange);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
        // The trailing stretch takes the spare height, so rows keep their 20 pixels at the top of
        // the list.
        m_layout->addStretch();
    }

private:
    void addRow() {
        // Created without a parent; inserting it into the layout hands it to the list widget,
        // which then owns it.
        auto* row = new CardFrame;
        row->setFill(QColor(200, 0, 0));
        row->setFixedHeight(20);
        // The last item is the stretch, so `count() - 1` puts the row just before it: with the
        // stretch alone, the count is 1 and the row goes to index 0.
        m_layout->insertWidget(m_layout->count() - 1, row);
    }
    // Initialised before the constructor body runs, which is why the body can already use it.
    // Passing `this` installs the layout on the widget and gives the widget ownership.
    QVBoxLayout* m_layout = new QVBoxLayout(this);
    RefreshScheduler m_scheduler;
};

class OffscreenRender : public ::testing::Test {
protected:
    // Each test gets its own directory, so files left by one test cannot affect the entry count in
    // another.
    studiotest::TempHome dir;
    QString file(const char* name) const {
        return QString::fromStdString((dir.path() / name).string());
    }
};

TEST_F(OffscreenRender, PngHasExactlyTheAskedPixelSize) {
    studiotest::Studio studio;
    // Both sizes go to the same path, so the second pass also overwrites the first picture. A new
    // swatch each time keeps the earlier size out of the result.
    for (QSize size : {QSize(1440, 900), QSize(1440, 960)}) {
        LanguageSwatch view(*studio.vm);
        ASSERT_TRUE(renderViewSnapshotPNG(view, file("shot.png"), size.width(), size.height()));
        EXPECT_EQ(QImage(file("shot.png")).size(), size);
    }
    LanguageSwatch twice(*studio.vm);
    // The scale multiplies the pixels and not the layout: 300 by 200 at 2.0 gives 600 by 400.
    ASSERT_TRUE(renderViewSnapshotPNG(twice, file("shot2x.png"), 300, 200, 2.0));
    EXPECT_EQ(QImage(file("shot2x.png")).size(), QSize(600, 400));
}

TEST_F(OffscreenRender, ReplacesAnExistingFileAndLeavesNothingOnFailure) {
    studiotest::Studio studio;
    {
        // The inner scope closes the file before the render replaces it. Its content is no valid
        // picture, so the size check below can pass only if the new image took its place.
        QFile old(file("shot.png"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    LanguageSwatch view(*studio.vm);
    ASSERT_TRUE(renderViewSnapshotPNG(view, file("shot.png"), 64, 48));
    EXPECT_EQ(QImage(file("shot.png")).size(), QSize(64, 48));

    // The parent directory does not exist. The call has to report failure and must not create the
    // directory.
    EXPECT_FALSE(renderViewSnapshotPNG(view, file("missing/shot.png"), 64, 48));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    // The one entry is `shot.png` from the successful render; a temporary file left by either call
    // would raise the count.
    EXPECT_EQ(entries, 1u) << "no temporary file stays";
}

TEST_F(OffscreenRender, ShowsTheViewsOwnBackgroundAndAChangeMadeJustBefore) {
    studiotest::Studio studio;
    LanguageSwatch view(*studio.vm);
    ASSERT_TRUE(renderViewSnapshotPNG(view, file("a.png"), 80, 60));
    // The dark fill shows that the view model does not start in English, so the toggle below is
    // what turns the swatch green.
    EXPECT_TRUE(
        widgettest::near(QImage(file("a.png")).pixelColor(0, 0), QColor(0x0F, 0x17, 0x2A), 1));

    // No wait between the change and the capture: the flush delivers the refresh.
    studio.vm->toggleLanguage();
    ASSERT_TRUE(renderViewSnapshotPNG(view, file("b.png"), 80, 60));
    EXPECT_TRUE(widgettest::near(QImage(file("b.png")).pixelColor(40, 30), QColor(0, 200, 0), 1));
}

TEST_F(OffscreenRender, ShowsARowThatARefreshAddedToAVisibleParent) {
    studiotest::Studio studio;
    GrowingList view(*studio.vm);
    // This first render puts the view on show while it has no rows, so the row made by the toggle
    // joins a parent that is already visible.
    ASSERT_TRUE(renderViewSnapshotPNG(view, file("empty.png"), 80, 60));
    studio.vm->toggleLanguage();
    ASSERT_TRUE(renderViewSnapshotPNG(view, file("row.png"), 80, 60));
    // The row covers y 0 to 19 over the full width, so (40, 10) lies in its middle.
    EXPECT_TRUE(widgettest::near(QImage(file("row.png")).pixelColor(40, 10), QColor(200, 0, 0), 1))
        << "the row's posted show is delivered before the capture";
}

TEST_F(OffscreenRender, FrameIs1080pRgbaScaledFromTheLayoutSize) {
    studiotest::Studio studio;
    QWidget view;
    auto* layout = new QVBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* swatch = new CardFrame;
    swatch->setFill(QColor(255, 0, 0));
    swatch->setFixedSize(720, 405);  // the top-left quarter of the layout
    layout->addWidget(swatch, 0, Qt::AlignLeft | Qt::AlignTop);
    const QImage frame = renderFrame(view);
    // `renderFrame` resizes the view to the fixed layout size itself; the test never sets one.
    EXPECT_EQ(view.size(), kFrameLayoutSize);
    ASSERT_EQ(frame.size(), QSize(1920, 1080));
    EXPECT_EQ(frame.format(), QImage::Format_RGBA8888_Premultiplied);
    // 1920 pixels of four bytes are 7680 bytes, so the rows follow each other without padding.
    EXPECT_EQ(frame.bytesPerLine(), 7680);
    // The swatch's 720 by 405 corner lands at 960 by 540 after scaling. The two probes sit ten
    // pixels inside and ten pixels outside that corner, clear of the blended edge.
    EXPECT_EQ(frame.pixelColor(950, 530), QColor(255, 0, 0)) << "scaled by 4/3";
    EXPECT_NE(frame.pixelColor(970, 550), QColor(255, 0, 0));
}

}  // namespace
}  // namespace zorv::widgets
