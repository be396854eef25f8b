// The wrapping label's true height-for-width and its elided mode.
#include "wrap_label.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHBoxLayout>

#include "studio_fonts.h"
#include "widget_test_support.h"

namespace zorv::widgets {
namespace {

// Compares a label's size hints and its height for a given width with font metrics, first alone
// and then inside a box layout. In wrapping mode a narrower width must give a taller label; in
// elided mode the label gives up height-for-width and keeps one line. Heights are remembered
// between calls, so a change of text or font has to discard them.
TEST(WrapLabel, HintsAreOneLineAndTheWidestWord) {
    widgettest::application();
    WrapLabel label;
    label.setFont(studioFont(ZorvTypeScale(1.0), TextStyle::badge));
    label.setText(QStringLiteral("short extraordinarily words"));
    const QFontMetrics metrics(label.font());
    EXPECT_GE(label.sizeHint().width(), metrics.horizontalAdvance(label.text()));
    // Two pixels of slack cover rounding up; a hint below the text's own advance would make a
    // one-line text wrap.
    EXPECT_LE(label.sizeHint().width(), metrics.horizontalAdvance(label.text()) + 2);
    EXPECT_EQ(label.sizeHint().height(), metrics.height());
    EXPECT_GE(label.minimumSizeHint().width(),
              metrics.horizontalAdvance(QStringLiteral("extraordinarily")));
    // The minimum is bracketed: wide enough for the longest word, yet too narrow for that word and
    // its neighbour together.
    EXPECT_LT(label.minimumSizeHint().width(),
              metrics.horizontalAdvance(QStringLiteral("short extraordinarily")));
}

TEST(WrapLabel, HeightGrowsAsTheWidthShrinks) {
    widgettest::application();
    WrapLabel label;
    label.setText(QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
    const int line = QFontMetrics(label.font()).height();
    EXPECT_TRUE(label.hasHeightForWidth());
    EXPECT_EQ(label.heightForWidth(label.sizeHint().width()), line);
    // Half the one-line width cannot hold the text on one line, so at least two are needed.
    EXPECT_GE(label.heightForWidth(label.sizeHint().width() / 2), 2 * line);
    EXPECT_GT(label.heightForWidth(60), label.heightForWidth(label.sizeHint().width() / 2));
    // The heights are kept per width; a new text or font measures again.
    const int halfWidth = label.sizeHint().width() / 2;
    const int before = label.heightForWidth(halfWidth);
    label.setText(label.text() + QStringLiteral(" thirteen fourteen fifteen sixteen seventeen"));
    EXPECT_GT(label.heightForWidth(halfWidth), before);
    const int longer = label.heightForWidth(halfWidth);
    QFont larger = label.font();
    // `QFont::pixelSize()` is -1 for a font set in points, so the real size is read through
    // `QFontInfo` before doubling.
    larger.setPixelSize(QFontInfo(label.font()).pixelSize() * 2);
    label.setFont(larger);
    EXPECT_GT(label.heightForWidth(halfWidth), longer);
    // Banner texts are shown verbatim, never as rich text.
    label.setText(QStringLiteral("<b>x</b>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

TEST(WrapLabel, ElidedStaysOnOneLine) {
    widgettest::application();
    WrapLabel label;
    label.setElided(true);
    label.setText(QString(200, QLatin1Char('x')));
    // The layout must not ask an elided label for a height by width, or it could reserve room for
    // lines that are never drawn.
    EXPECT_FALSE(label.hasHeightForWidth());
    EXPECT_LT(label.minimumSizeHint().width(), 60);
    EXPECT_EQ(label.minimumSizeHint().height(), label.sizeHint().height());
}

TEST(WrapLabel, InABoxLayoutTheRowGrowsWithTheText) {
    widgettest::application();
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new WrapLabel;
    // Each of the 40 spaces is replaced by `word `, which gives 40 words with a break after each.
    label->setText(
        QString(40, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("word ")));
    layout->addWidget(label);
    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_GT(layout->heightForWidth(200), 3 * QFontMetrics(label->font()).height());
    // With zero margins and a single item, the layout's height is exactly the label's, with
    // nothing added or cut off.
    EXPECT_EQ(layout->heightForWidth(200), label->heightForWidth(200));
}

}  // namespace
}  // namespace zorv::widgets
