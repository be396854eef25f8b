/*
 * Checks the curvature drawing by its pixels, and the card around it by its sliders, texts and
 * layout. The drawing is grabbed as an image and sampled at points worked out from its geometry.
 * The card is hosted at a set size on a view model: a slider move is followed into the model and
 * on to the readout, and a model change back to the slider. The model has a slider's value at
 * once, while the card's texts are read after a flush.
 */
#include "relativity_canvas.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>

#include "column_test_support.h"
#include "relativity_math.h"

namespace zorv::windows {
namespace {

using namespace columntest;

TEST(RelativityCanvas, DrawingAt600By200) {
    widgettest::application();
    CurvatureDrawing drawing;
    drawing.setValues(1.6, 0.65);
    drawing.setFixedSize(600, 200);
    const QImage image = drawing.grab().toImage();
    const double gamma = relativity::lorentzFactor(0.65);
    const QColor emerald = qcolour(ZorvPalette::verifiedEmerald());
    const QColor gold = qcolour(ZorvPalette::dramaticGold());
    // The rest clock's bar starts at 14 and is 204 wide, so 14 + 102 is its middle; y 185 is
    // halfway down its 6 px height.
    EXPECT_TRUE(widgettest::near(image.pixelColor(14 + 102, 185), emerald));
    // The train's bar ends 14 px from the right edge and is 204 / γ wide. With γ = 1.316 that is
    // about 155 px, so it starts at 430, and the samples at 434 and 426 lie just inside and just
    // outside.
    const int goldStart = static_cast<int>(600 - 14 - 204 / gamma);
    EXPECT_TRUE(widgettest::near(image.pixelColor(goldStart + 4, 185), gold));
    EXPECT_FALSE(widgettest::near(image.pixelColor(goldStart - 4, 185), gold, 40));
    // The body's light centre, and the bare background between grid lines.
    const QColor centre = image.pixelColor(300, static_cast<int>(108 + 0.35 * 26 * 1.6));
    EXPECT_TRUE(widgettest::near(centre, QColor(0xFE, 0xF3, 0xC7), 24))
        << centre.name().toStdString();
    EXPECT_TRUE(
        widgettest::near(image.pixelColor(20, 109), qcolour(ZorvPalette::rootBackground())));
}

TEST(RelativityCanvas, SlidersWriteTheViewModelAndOutsideValuesAreNotRewritten) {
    ColumnStudio s;
    RelativityCanvasView canvas(s.ctx);
    widgettest::host(canvas, {600, 420});
    EXPECT_EQ(canvas.readout(), "γ = 1.32x · θ = 2.80″");
    canvas.speedSlider().setValue(10000);
    widgets::flushPendingUpdates(canvas);
    EXPECT_DOUBLE_EQ(s.vm().canvasTrainVelocity(), 0.92);
    EXPECT_EQ(canvas.readout(), "γ = 2.55x · θ = 2.80″");
    EXPECT_EQ(canvas.findChild<QLabel*>("relativityCanvas.speed.caption")->text(),
              "Velocidad tren: 92% c");
    canvas.massSlider().setValue(0);
    EXPECT_DOUBLE_EQ(s.vm().canvasSolarMass(), 0.3);

    // A scripted clip's value comes into the slider without being rounded to its step.
    s.vm().setCanvasSolarMass(1.6543);
    widgets::flushPendingUpdates(canvas);
    EXPECT_DOUBLE_EQ(s.vm().canvasSolarMass(), 1.6543);
    // (1.6543 − 0.3) / 3.2 × 10000 = 4232.2, so the slider stands at 4232. Read back, that step
    // would give 1.65424; the unchanged 1.6543 above shows that the slider's move was not written
    // to the view model.
    EXPECT_EQ(canvas.massSlider().value(), 4232);
    EXPECT_EQ(canvas.readout(), "γ = 2.55x · θ = 2.90″");
}

TEST(RelativityCanvas, SlidersSideBySideOrStacked) {
    ColumnStudio s;
    RelativityCanvasView canvas(s.ctx);
    widgettest::host(canvas, {700, 420});
    EXPECT_TRUE(canvas.areSlidersSideBySide());
    EXPECT_EQ(canvas.massSlider().mapTo(&canvas, QPoint()).y(),
              canvas.speedSlider().mapTo(&canvas, QPoint()).y());
    // Hosting the same canvas again at 260 px makes it lay out anew, now with mass above speed.
    widgettest::host(canvas, {260, 520});
    EXPECT_FALSE(canvas.areSlidersSideBySide());
    EXPECT_LT(canvas.massSlider().mapTo(&canvas, QPoint()).y(),
              canvas.speedSlider().mapTo(&canvas, QPoint()).y());
}

// The header reads title, space, readout: the title at the leading inset, the readout
// at the trailing one, and a narrow card shortens the title, not the readout.
TEST(RelativityCanvas, HeaderLeadsWithTheTitleAndEndsWithTheReadout) {
    ColumnStudio s;
    RelativityCanvasView canvas(s.ctx);
    auto* title = canvas.findChild<QWidget*>("relativityCanvas.title");
    auto* readout = canvas.findChild<QWidget*>("relativityCanvas.readout");
    for (int width : {700, 320}) {
        widgettest::host(canvas, {width, 480});
        SCOPED_TRACE(width);
        EXPECT_EQ(title->x(), 12);
        // QRect::right() is x + width − 1, hence the extra 1: in the 700 px card the readout ends
        // at 687.
        EXPECT_EQ(readout->geometry().right(), width - 12 - 1);
        EXPECT_LE(title->geometry().right(), readout->x());
        EXPECT_EQ(readout->width(), readout->sizeHint().width());
    }
    // Holds for the last pass of the loop, the 320 px card, so the narrow width must stay last in
    // the list.
    EXPECT_LT(title->width(), title->sizeHint().width());
}

}  // namespace
}  // namespace zorv::windows
