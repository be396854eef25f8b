// The fit-choosing row: the decision at controlled widths, and one set of widgets.
#include "fit_layout.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "widget_test_support.h"
#include "wrap_label.h"

namespace zorv::widgets {
namespace {

// Both hints return the given size, so the positions the tests expect can be worked out by hand,
// whatever the fonts or the style.
class Fixed : public QWidget {
public:
    Fixed(QSize size, const char* name) : m_size(size) { setObjectName(QString::fromLatin1(name)); }
    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// An exact fit counts as wide: 100 in 100 is wide, 101 in 100 is not.
TEST(FitsWide, Table) {
    struct Case {
        int ideal, offered;
        bool wide;
    };
    const Case cases[] = {
        {100, 100, true}, {101, 100, false}, {0, 0, true}, {50, 400, true}, {400, 50, false}};
    for (const Case& c : cases)
        EXPECT_EQ(fitsWide(c.ideal, c.offered), c.wide) << c.ideal << " in " << c.offered;
}

// The three items become children of `host`, which deletes them, so the raw pointers hold as long
// as the Row does. Their widths and heights all differ, so a swapped item shows up in the expected
// numbers.
struct Row {
    QWidget host;
    FitLayout* layout;
    Fixed* a;
    Fixed* b;
    Fixed* c;
    Row(FitWide wide, FitNarrow narrow) {
        layout = new FitLayout(wide, std::move(narrow), &host);
        a = new Fixed({100, 20}, "row.a");
        b = new Fixed({60, 30}, "row.b");
        c = new Fixed({40, 10}, "row.c");
        layout->addWidget(a);
        layout->addWidget(b);
        layout->addWidget(c);
    }
};

TEST(FitLayout, ChoosesTheWideRowOnlyWhenItsIdealWidthFits) {
    widgettest::application();
    Row row({.spacing = 10}, {.spacing = 6});
    EXPECT_EQ(row.layout->idealWideWidth(), 100 + 60 + 40 + 2 * 10);
    EXPECT_TRUE(row.layout->isWideAt(220));
    EXPECT_FALSE(row.layout->isWideAt(219));

    row.layout->setGeometry(QRect(0, 0, 220, 30));
    EXPECT_TRUE(row.layout->isWide());
    // The row is 30 high, as its tallest item, so a (20 high) starts at (30 - 20) / 2 = 5 and c
    // (10 high) at 10. Across, b starts at 100 + 10 and c at 110 + 60 + 10.
    EXPECT_EQ(row.a->geometry(), QRect(0, 5, 100, 20)) << "centred in the row";
    EXPECT_EQ(row.b->geometry(), QRect(110, 0, 60, 30));
    EXPECT_EQ(row.c->geometry(), QRect(180, 10, 40, 10));
    EXPECT_EQ(row.layout->heightForWidth(220), 30);

    // One pixel short of 220 stacks the items with the narrow spacing of 6: tops at 0, 20 + 6 = 26
    // and 26 + 30 + 6 = 62. The height of 80 leaves 8 pixels spare below, and nothing is stretched
    // into them.
    row.layout->setGeometry(QRect(0, 0, 219, 80));
    EXPECT_FALSE(row.layout->isWide());
    EXPECT_EQ(row.a->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(row.b->geometry(), QRect(0, 26, 60, 30));
    EXPECT_EQ(row.c->geometry(), QRect(0, 62, 40, 10));
    EXPECT_EQ(row.layout->heightForWidth(219), 20 + 6 + 30 + 6 + 10);

    // The same widgets in both arrangements: one of each name.
    EXPECT_EQ(row.host.findChildren<QWidget*>(QStringLiteral("row.b")).size(), 1);
}

TEST(FitLayout, NarrowRowsFullWidthAndCentring) {
    widgettest::application();
    Row full({.spacing = 12, .stretchItems = true},
             {.spacing = 10, .horizontal = Qt::AlignHCenter, .fullWidth = true});
    // Full width overrides the items' own hints: c asks for 40 and still gets 150.
    full.layout->setGeometry(QRect(0, 0, 150, 200));
    EXPECT_EQ(full.a->geometry().width(), 150);
    EXPECT_EQ(full.c->geometry().width(), 150);

    // `rows` holds item indexes: a alone, then b and c side by side. The wide row would need 200 +
    // 2 * 8 = 216, so 200 is narrow. The second row is 60 + 8 + 40 = 108 wide and centred as a
    // group, at left 46.
    Row grouped(
        {.spacing = 8},
        {.spacing = 8, .rows = {{0}, {1, 2}}, .rowSpacing = 8, .horizontal = Qt::AlignHCenter});
    grouped.layout->setGeometry(QRect(0, 0, 200, 100));
    EXPECT_EQ(grouped.a->geometry(), QRect(50, 0, 100, 20));
    EXPECT_EQ(grouped.b->geometry().topLeft(), QPoint((200 - 108) / 2, 28));
    // QRect::right() is the last pixel inside, left + width - 1, hence the extra 1 before the gap
    // of 8.
    EXPECT_EQ(grouped.c->geometry().left(), grouped.b->geometry().right() + 1 + 8);

    // Wide with both stretched: equal shares of the width, so the row fits only where
    // every item fits the widest one's share.
    EXPECT_EQ(full.layout->idealWideWidth(), 3 * 100 + 2 * 12);
    full.layout->setGeometry(QRect(0, 0, 600, 30));
    EXPECT_TRUE(full.layout->isWide());
    EXPECT_EQ(full.a->geometry().width(), (600 - 24) / 3);
    EXPECT_EQ(full.c->geometry().width(), (600 - 24) / 3);
    // The natural widths would need just 224, but equal shares of 323 are (323 - 24) / 3, a little
    // under the 100 that a needs.
    full.layout->setGeometry(QRect(0, 0, 323, 30));
    EXPECT_FALSE(full.layout->isWide()) << "the two narrow items would push the wide one out";
}

TEST(FitLayout, FlexibleSpacePushesTheTrailingItems) {
    widgettest::application();
    // The flexible space sits before item 2 and brings a gap of its own, so the ideal width counts
    // three gaps, not two. At 400 the spare width goes into that space and c ends on the last
    // pixel, 399.
    Row row({.spacing = 8, .stretchBefore = 2}, {.spacing = 8});
    EXPECT_EQ(row.layout->idealWideWidth(), 200 + 3 * 8);
    row.layout->setGeometry(QRect(0, 0, 400, 30));
    EXPECT_EQ(row.c->geometry().right(), 399);
}

TEST(FitLayout, WrappingTextMeasuresItsHeightInTheNarrowColumn) {
    widgettest::application();
    QWidget host;
    auto* layout = new FitLayout({.spacing = 18, .vertical = Qt::AlignTop}, {.spacing = 16});
    host.setLayout(layout);
    auto* media = new Fixed({340, 200}, "media");
    auto* text = new WrapLabel;
    text->setText(
        QStringLiteral("a fairly long paragraph that will not fit on one line in a narrow sheet"));
    layout->addWidget(media);
    layout->addWidget(text);
    const int narrow = 300;
    // The media item alone is 340 wide, so 300 is narrow whatever the text measures.
    EXPECT_FALSE(layout->isWideAt(narrow));
    EXPECT_EQ(layout->heightForWidth(narrow), 200 + 16 + text->heightForWidth(narrow));
    // Without this check the sum above would also hold for a text that never wrapped, and would
    // prove nothing about wrapping.
    EXPECT_GT(text->heightForWidth(narrow), text->sizeHint().height());
}

}  // namespace
}  // namespace zorv::widgets
