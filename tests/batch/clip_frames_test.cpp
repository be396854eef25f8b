#include "clip_frames.h"

#include <gtest/gtest.h>

#include <QPalette>
#include <QWidget>

#include "batch_test_support.h"

namespace zorv::batch {
namespace {

TEST(ClipFrames, CapturesTheViewAsOnePremultipliedFrame) {
    batchtest::application();
    QWidget view;
    view.setAutoFillBackground(true);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, QColor(0x0F, 0x17, 0x2A));
    view.setPalette(palette);
    auto* corner = new QWidget(&view);
    corner->setAutoFillBackground(true);
    QPalette red = corner->palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    corner->setPalette(red);
    corner->setGeometry(1340, 710, 100, 100);  // the layout's bottom-right 100 points

    FrameBytes frame(17, 9);
    renderStudioFrame(view, frame);
    ASSERT_EQ(frame.size(), kClipFrameBytes);
    auto pixel = [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * 1920 + x) * 4;
        return std::array<int, 4>{frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::array<int, 4>{0x0F, 0x17, 0x2A, 255})) << "RGBA order";
    // 100 points scaled by 4/3 end at the frame's corner.
    EXPECT_EQ(pixel(1919, 1079), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(1920 - 130, 1080 - 130), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(1920 - 136, 1080 - 136), (std::array<int, 4>{0x0F, 0x17, 0x2A, 255}));
}

// Counts its paintings: a frame paints it through render() once, never a second time
// into the hidden window's backing store.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(ClipFrames, PaintsAChangedViewOncePerFrame) {
    batchtest::application();
    PaintCounter view;
    new QWidget(&view);  // a view has children
    FrameBytes frame;
    renderStudioFrame(view, frame);
    for (int i = 0; i < 3; ++i) {
        const int before = view.paints;
        view.update();
        renderStudioFrame(view, frame);
        EXPECT_EQ(view.paints - before, 1) << "frame " << i;
    }
}

}  // namespace
}  // namespace zorv::batch
