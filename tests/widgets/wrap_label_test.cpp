// The wrapping label's true height-for-width and its elided mode.
#include "wrap_label.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>

#include "studio_fonts.h"
#include "widget_test_support.h"

namespace zorv::widgets {
namespace {

// The preferred size is the whole text on one line; the minimum width is that of the widest word,
// since a narrower label would have to break it.
TEST(WrapLabel, HintsAreOneLineAndTheWidestWord) {
    widgettest::application();
    WrapLabel label;
    label.setFont(studioFont(ZorvTypeScale(1.0), TextStyle::badge));
    label.setText(QStringLiteral("short extraordinarily words"));
    const QFontMetrics metrics(label.font());
    EXPECT_GE(label.sizeHint().width(), metrics.horizontalAdvance(label.text()));
    // Two pixels of slack allow for rounding a fractional text width up to whole pixels.
    EXPECT_LE(label.sizeHint().width(), metrics.horizontalAdvance(label.text()) + 2);
    EXPECT_EQ(label.sizeHint().height(), metrics.height());
    EXPECT_GE(label.minimumSizeHint().width(),
              metrics.horizontalAdvance(QStringLiteral("extraordinarily")));
    // Together with the check above, this places the minimum between one word and two.
    EXPECT_LT(label.minimumSizeHint().width(),
              metrics.horizontalAdvance(QStringLiteral("short extraordinarily")));
}

TEST(WrapLabel, HeightGrowsAsTheWidthShrinks) {
    widgettest::application();
    WrapLabel label;
    label.setText(QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
    const int line = QFontMetrics(label.font()).height();
    EXPECT_TRUE(label.hasHeightForWidth());
    // At its own preferred width the text must stay on one line; a hint rounded down would push
    // the last word onto a second.
    EXPECT_EQ(label.heightForWidth(label.sizeHint().width()), line);
    EXPECT_GE(label.heightForWidth(label.sizeHint().width() / 2), 2 * line);
    EXPECT_GT(label.heightForWidth(60), label.heightForWidth(label.sizeHint().width() / 2));
    // The heights are kept per width; a new text or font measures again.
    const int halfWidth = label.sizeHint().width() / 2;
    // The same width is asked for before and after each change, so a height kept from the old text
    // or font would come back unchanged and fail the comparison.
    const int before = label.heightForWidth(halfWidth);
    label.setText(label.text() + QStringLiteral(" thirteen fourteen fifteen sixteen seventeen"));
    EXPECT_GT(label.heightForWidth(halfWidth), before);
    const int longer = label.heightForWidth(halfWidth);
    QFont larger = label.font();
    // QFontInfo gives the size in pixels even when the font was set in points, where
    // QFont::pixelSize() returns -1.
    larger.setPixelSize(QFontInfo(label.font()).pixelSize() * 2);
    label.setFont(larger);
    EXPECT_GT(label.heightForWidth(halfWidth), longer);
    // Banner texts are shown verbatim, never as rich text.
    label.setText(QStringLiteral("<b>x</b>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

// A word wider than the label breaks inside itself, onto as many lines as it needs; the
// label's minimum stops at a few ems, so the word never widens the label's parent.
TEST(WrapLabel, ALongUnbrokenWordBreaksAnywhereAndKeepsTheMinimumSmall) {
    // The file name has no spaces, so as a plain widest word it would set a minimum as wide as the
    // whole name.
    widgettest::application();
    WrapLabel label;
    label.setFont(studioFont(ZorvTypeScale(2.0), TextStyle::caption));
    label.setText(
        QStringLiteral("Libro: ") +
        QStringLiteral("Una_novela_con_un_nombre_de_archivo_largo_edicion_ilustrada.pdf"));
    const QFontMetrics metrics(label.font());
    const int em = QFontInfo(label.font()).pixelSize();
    // The limit is ten ems, with one pixel for rounding.
    EXPECT_LE(label.minimumSizeHint().width(), 10 * em + 1);
    // Normal words keep the widest word as the minimum.
    WrapLabel words;
    // The same font as above, so `metrics` holds for this label too.
    words.setFont(label.font());
    words.setText(QStringLiteral("short extraordinarily words"));
    EXPECT_GE(words.minimumSizeHint().width(),
              metrics.horizontalAdvance(QStringLiteral("extraordinarily")));

    // At 240 px the word takes several lines, and the painting stays inside the label.
    const int width = 240;
    const int height = label.heightForWidth(width);
    EXPECT_GE(height, 4 * metrics.height());
    // The 40 extra pixels give text painted below the promised height somewhere to show; at the
    // exact height it would be clipped and pass unnoticed.
    label.resize(width, height + 40);
    QImage picture(label.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    label.setTextColor(Qt::black);
    // Without DrawWindowBackground the picture stays transparent wherever nothing is painted, so a
    // pixel with some alpha is ink.
    label.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    // Rows are scanned downwards, so the last hit is the lowest. A blank picture leaves -1, which
    // fails the next check.
    int lowestInk = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0) lowestInk = y;
    // Ink below the third line shows that the broken word really is painted over several lines,
    // not just measured so.
    EXPECT_GT(lowestInk, 3 * metrics.height());
    EXPECT_LE(lowestInk, height);
}

// Builds the event as Qt reports real ones: a move names no button but has the left one held,
// while a release names the left button with none held any more. It goes straight to the widget,
// so the label need not be shown.
void sendMouse(QWidget& widget, QEvent::Type type, int x, int y) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(x, y), widget.mapToGlobal(QPointF(x, y)), button, held, {});
    QCoreApplication::sendEvent(&widget, &event);
}

TEST(WrapLabel, ASelectableLabelSelectsByMouse) {
    widgettest::application();
    WrapLabel label;
    label.setText(QStringLiteral("abc /home/ana/libros/una_ruta_muy_larga.epub xyz"));
    label.setSelectable(true);
    // No layout sizes this label, so the test does. At its preferred width the text is a single
    // line, which lets the width of a leading piece of text serve as the x of the point after it.
    label.resize(label.sizeHint().width(), label.heightForWidth(label.sizeHint().width()));
    EXPECT_TRUE(label.selectedText().isEmpty());
    const QFontMetrics metrics(label.font());
    const int y = metrics.height() / 2;
    // A double click takes the whole path under the pointer.
    sendMouse(label, QEvent::MouseButtonDblClick,
              metrics.horizontalAdvance(QStringLiteral("abc /home")), y);
    // The click lands at the end of "/home", yet the slashes, underscores and dot do not end the
    // selection; the spaces on both sides do.
    EXPECT_EQ(label.selectedText(), QStringLiteral("/home/ana/libros/una_ruta_muy_larga.epub"));
    // A drag from the start over "abc".
    sendMouse(label, QEvent::MouseButtonPress, 0, y);
    // The drag ends at the edge between "c" and the space, and must replace what the double click
    // had selected.
    sendMouse(label, QEvent::MouseMove, metrics.horizontalAdvance(QStringLiteral("abc")), y);
    sendMouse(label, QEvent::MouseButtonRelease, metrics.horizontalAdvance(QStringLiteral("abc")),
              y);
    EXPECT_EQ(label.selectedText(), QStringLiteral("abc"));
    // A label that is not selectable selects nothing.
    label.setSelectable(false);
    // The point is inside "abc", which the drag has just selected, so the check also demands that
    // the earlier selection is gone.
    sendMouse(label, QEvent::MouseButtonDblClick, 2, y);
    EXPECT_TRUE(label.selectedText().isEmpty());
}

TEST(WrapLabel, ElidedStaysOnOneLine) {
    widgettest::application();
    WrapLabel label;
    label.setElided(true);
    // 200 letters with no space would need a very wide label. Elided, the minimum stays under 60
    // pixels, so a layout can shrink it, and the height is the same one line at both hints.
    label.setText(QString(200, QLatin1Char('x')));
    EXPECT_FALSE(label.hasHeightForWidth());
    EXPECT_LT(label.minimumSizeHint().width(), 60);
    EXPECT_EQ(label.minimumSizeHint().height(), label.sizeHint().height());
}

TEST(WrapLabel, InABoxLayoutTheRowGrowsWithTheText) {
    widgettest::application();
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    // Without margins the label gets the layout's full width, which the exact comparison of
    // heights at the end relies on.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new WrapLabel;
    // Replaces each of 40 spaces with "word ", giving 40 words.
    label->setText(
        QString(40, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("word ")));
    layout->addWidget(label);
    // A layout reports height-for-width when one of its items does, so this shows that the label's
    // own answer reaches its parent.
    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_GT(layout->heightForWidth(200), 3 * QFontMetrics(label->font()).height());
    EXPECT_EQ(layout->heightForWidth(200), label->heightForWidth(200));
}

}  // namespace
}  // namespace zorv::widgets
