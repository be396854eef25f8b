// The plain button: its content size, its colours by state and its accessible name.
#include "studio_button.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "studio_fonts.h"
#include "widget_test_support.h"

namespace zorv::widgets {
namespace {

// Measures buttons through their size hints and font metrics, then paints them offscreen and
// samples pixels to see that look, selection and text reach the screen. Setters on a button feed
// both its hint and its painting, and `snapshot` flushes pending updates before it grabs the
// image. The last test sends a wheel event to a scrolling strip and reads its horizontal position.
TEST(StudioButton, SizeHintIsTheContentPlusPadding) {
    widgettest::application();
    StudioButton button;
    button.setFont(studioFont(ZorvTypeScale(1.0), TextStyle::control));
    button.setTexts(QStringLiteral("Guide"));
    button.setPadding(12, 6);
    const QFontMetrics metrics(button.font());
    // Padding applies on both sides: 12 left and right make 24, 6 above and below make 12.
    EXPECT_EQ(button.sizeHint(), QSize(metrics.horizontalAdvance(QStringLiteral("Guide")) + 24,
                                       metrics.height() + 12));
    button.setSymbol("questionmark.circle.fill");
    button.setSpacing(6);
    // The symbol was set without a size and adds 14, and the gap between symbol and text adds 6.
    EXPECT_EQ(button.sizeHint().width(),
              metrics.horizontalAdvance(QStringLiteral("Guide")) + 24 + 14 + 6);
    EXPECT_EQ(button.property("symbol").toString(), QStringLiteral("questionmark.circle.fill"));
}

TEST(StudioButton, IconOnlyButtonsAreNamedByTheirTooltip) {
    widgettest::application();
    StudioButton button;
    button.setSymbol("xmark", 10);
    // With an empty text there is nothing to read out, so the tooltip also serves as the
    // accessible name.
    button.setTexts({}, QStringLiteral("Remove book"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Remove book"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("Remove book"));
    // Without text there is no gap to add, and no padding was set, so the hint is exactly the
    // symbol's 10 by 10.
    EXPECT_EQ(button.sizeHint(), QSize(10, 10));
}

TEST(StudioButton, FillAndOutlineFollowTheSelection) {
    widgettest::application();
    QWidget host;
    auto* button = new StudioButton(&host);
    button->setTexts(QStringLiteral("Tab"));
    button->setPadding(12, 7);
    button->setRadius(9);
    button->setLook(
        {.fill = QColor(0x17, 0x1E, 0x2B), .outline = QColor(0x25, 0x30, 0x44), .outlineWidth = 1});
    button->setSelectedLook(
        {.fill = QColor(0x1D, 0x26, 0x36), .outline = QColor(0x2B, 0x8A, 0xFF), .outlineWidth = 2});
    // The host has no layout, so the button is sized by hand to its own hint.
    button->setGeometry(QRect(QPoint(0, 0), button->sizeHint()));
    widgettest::host(host, button->sizeHint());
    QImage image = widgettest::snapshot(host);
    // Sampling at mid height keeps the probes away from the rounded corners, where the outline
    // curves inwards.
    const int midY = image.height() / 2;
    // Column 4 lies inside the outline, which is at most 2 pixels wide, and left of the text,
    // which starts after 12 pixels of padding. It therefore shows the bare fill.
    EXPECT_TRUE(widgettest::near(image.pixelColor(4, midY), QColor(0x17, 0x1E, 0x2B)));
    // Column 0 is the outline itself. The wide tolerance of 40 allows for antialiasing that mixes
    // the line with what lies next to it.
    EXPECT_TRUE(widgettest::near(image.pixelColor(0, midY), QColor(0x25, 0x30, 0x44), 40));

    button->setSelected(true);
    image = widgettest::snapshot(host);
    EXPECT_TRUE(widgettest::near(image.pixelColor(4, midY), QColor(0x1D, 0x26, 0x36)));
    EXPECT_TRUE(widgettest::near(image.pixelColor(0, midY), QColor(0x2B, 0x8A, 0xFF), 40));
}

TEST(StudioButton, ElidedButtonCanNarrowBelowItsText) {
    widgettest::application();
    StudioButton button;
    button.setTexts(QString(80, QLatin1Char('w')));
    // Unless eliding is on, a layout may not squeeze the button below its full text.
    EXPECT_EQ(button.minimumSizeHint(), button.sizeHint());
    button.setElided(true);
    EXPECT_LT(button.minimumSizeHint().width(), 60);
}

// The measured width and the laid-out label are kept between paints: a new text or
// font must reach both the size hint and the pixels.
TEST(StudioButton, MeasuresAndPaintsAgainAfterItsTextOrFontChanges) {
    widgettest::application();
    QWidget host;
    auto* button = new StudioButton(&host);
    button->setFont(studioFont(ZorvTypeScale(1.0), TextStyle::control));
    button->setTexts(QStringLiteral("W"));
    const int narrow = button->sizeHint().width();
    button->setTexts(QStringLiteral("WWWWWWWW"));
    const int wide = button->sizeHint().width();
    // No padding or symbol is set here, so the hint is the bare text advance. A width kept from
    // the single W would fail this.
    EXPECT_EQ(wide, QFontMetrics(button->font()).horizontalAdvance(QStringLiteral("WWWWWWWW")));
    EXPECT_GT(wide, narrow);
    // The control style grows from 14 to 27 pixels between zoom 1 and 2, so the same text must
    // measure wider.
    button->setFont(studioFont(ZorvTypeScale(2.0), TextStyle::control));
    EXPECT_GT(button->sizeHint().width(), wide);

    // The rightmost lit column moves right when the painted text grows.
    auto rightmostInk = [&] {
        // The hint changes with the text, so the geometry is set again for each measurement;
        // otherwise the old width could clip the longer text.
        button->setGeometry(QRect(QPoint(0, 0), button->sizeHint()));
        widgettest::host(host, QSize(400, 80));
        const QImage image = widgettest::snapshot(host);
        // Stays -1 if no pixel is lit. Columns are scanned from left to right, so the last one
        // assigned is the rightmost.
        int right = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) > 128) right = x;
        return right;
    };
    button->setLook({.text = Qt::white});
    // White text on black makes brightness a test for ink: a pixel above 128 belongs to the text,
    // not the background.
    host.setStyleSheet(QStringLiteral("background: black"));
    button->setTexts(QStringLiteral("W"));
    const int shortInk = rightmostInk();
    button->setTexts(QStringLiteral("WWWW"));
    // Three more letters have to move the edge by over 20 pixels, far more than a rounding
    // difference would.
    EXPECT_GT(rightmostInk(), shortInk + 20);
}

}  // namespace
}  // namespace zorv::widgets

#include <QScrollBar>
#include <QWheelEvent>

#include "horizontal_strip.h"

namespace zorv::widgets {
namespace {

TEST(HorizontalStrip, VerticalWheelScrollsSidewaysWithoutIndicators) {
    widgettest::application();
    HorizontalStrip strip;
    auto* content = new QWidget;
    // Content 2000 pixels wide in a 300 pixel strip leaves a range to scroll; without it the
    // position would stay at 0 whatever the wheel did.
    content->setMinimumSize(2000, 40);
    strip.setWidget(content);
    widgettest::host(strip, QSize(300, 40));
    EXPECT_EQ(strip.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(strip.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // One wheel notch towards the user: the angle delta is purely vertical, and there is no pixel
    // delta. A sideways movement must therefore come from the strip's own translation.
    QWheelEvent wheel(QPointF(10, 10), strip.mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Scroll areas receive wheel events through their viewport, so the event is sent there.
    QCoreApplication::sendEvent(strip.viewport(), &wheel);
    // The scroll bar keeps the position even though its policy hides it.
    EXPECT_GT(strip.horizontalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace zorv::widgets
