// The wrapping rows: the pure measure and place, and the layout over them.
#include "flow_layout.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "widget_test_support.h"

namespace zorv::widgets {
namespace {

// At width 100 with spacing 8 the first two take 40 + 8 + 40 = 88; the third would end at 126, so
// it starts a second row.
std::vector<QSize> threeChips() { return {{40, 20}, {40, 20}, {30, 20}}; }

TEST(FlowMeasure, Table) {
    struct Case {
        const char* name;
        std::vector<QSize> sizes;
        std::optional<int> width;
        int spacing;
        QSize expected;
    };
    // The measured width is the offered one, not the used one, even with no children; with no
    // width given it is 600. Heights add the tallest of each row and the gaps between rows. "exact
    // fit" reaches 40 + 8 + 52 = 100 and stays on one row, while "one over" reaches 101 and wraps
    // to 20 + 8 + 20 = 48.
    const Case cases[] = {
        {"no children", {}, 100, 8, {100, 0}},
        {"two rows", threeChips(), 100, 8, {100, 48}},
        {"open width", threeChips(), std::nullopt, 8, {600, 20}},
        {"width 0", {{10, 5}, {20, 7}, {30, 9}}, 0, 4, {0, 5 + 7 + 9 + 2 * 4}},
        {"exact fit", {{40, 20}, {52, 20}}, 100, 8, {100, 20}},
        {"one over", {{40, 20}, {53, 20}}, 100, 8, {100, 48}},
        {"mixed heights", {{40, 30}, {40, 10}, {90, 12}}, 100, 6, {100, 30 + 6 + 12}},
        {"oversized first", {{150, 20}, {10, 20}}, 100, 8, {100, 48}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flowMeasure(c.sizes, c.width, c.spacing), c.expected) << c.name;
}

TEST(FlowPlace, Table) {
    // No children give an empty result, not one empty rectangle.
    EXPECT_TRUE(flowPlace({}, QRect(0, 0, 100, 50), 8).empty());

    const auto rows = flowPlace(threeChips(), QRect(0, 0, 100, 100), 8);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], QRect(0, 0, 40, 20));
    EXPECT_EQ(rows[1], QRect(48, 0, 40, 20));
    EXPECT_EQ(rows[2], QRect(0, 28, 30, 20));

    // Offset bounds: the left edge is the start and the test, the right edge the limit.
    const auto offset = flowPlace({{40, 20}, {52, 20}, {1, 5}}, QRect(10, 5, 100, 100), 8);
    // The right limit is 10 + 100 = 110. The second item starts at 10 + 40 + 8 = 58 and ends
    // exactly there. The third wraps although it is just 1 wide, to y = 5 + 20 + 8 = 33.
    EXPECT_EQ(offset[0].topLeft(), QPoint(10, 5));
    EXPECT_EQ(offset[1].topLeft(), QPoint(58, 5)) << "an exact fit stays on the row";
    EXPECT_EQ(offset[2].topLeft(), QPoint(10, 33));

    // Mixed heights: top-aligned rows, the next one spacing below the tallest.
    const auto mixed = flowPlace({{40, 30}, {40, 10}, {90, 12}}, QRect(0, 0, 100, 100), 6);
    // The tallest item sets the step to the next row: 30 + 6 = 36, although the item beside it is
    // 10 high.
    EXPECT_EQ(mixed[1].topLeft(), QPoint(46, 0));
    EXPECT_EQ(mixed[2].topLeft(), QPoint(0, 36));

    // A too-wide first child stays and sticks out; it is never shrunk.
    const auto wide = flowPlace({{150, 20}, {10, 20}}, QRect(0, 0, 100, 100), 8);
    EXPECT_EQ(wide[0], QRect(0, 0, 150, 20));
    // The item after the oversized one moves down to 20 + 8 = 28, so just one gap separates the
    // rows and no empty row comes first.
    EXPECT_EQ(wide[1].topLeft(), QPoint(0, 28));
}

// The fixed hint makes the layout work with the same sizes as the pure functions, so both results
// can be compared directly.
class Fixed : public QWidget {
public:
    explicit Fixed(QSize size) : m_size(size) {}
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

TEST(FlowLayoutWidget, GeometriesMatchThePureResult) {
    // Qt needs an application object before the first widget is made.
    widgettest::application();
    QWidget host;
    auto* flow = new FlowLayout(8, &host);
    std::vector<QWidget*> children;
    for (const QSize& size : threeChips()) {
        children.push_back(new Fixed(size));
        flow->addWidget(children.back());
    }
    EXPECT_TRUE(flow->hasHeightForWidth());
    EXPECT_EQ(flow->heightForWidth(100), 48);
    EXPECT_EQ(flow->sizeHint(), QSize(600, 20));
    // The minimum is the widest single child, since everything else can wrap below it.
    EXPECT_EQ(flow->minimumSize().width(), 40);

    flow->setContentsMargins(3, 4, 5, 6);
    // The side margins 3 + 5 leave 100 of the 108 for the rows, the same two rows as before; the
    // top and bottom margins 4 + 6 add 10 to their 48.
    EXPECT_EQ(flow->heightForWidth(108), 48 + 10);
    // Back to zero, because the rectangles compared below are placed without margins.
    flow->setContentsMargins(0, 0, 0, 0);

    flow->setGeometry(QRect(0, 0, 100, 48));
    const auto expected = flowPlace(threeChips(), QRect(0, 0, 100, 48), 8);
    for (std::size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i]->geometry(), expected[i]);

    // A hidden child takes no place.
    children[1]->hide();
    // Without the second child the third starts at 40 + 8 = 48 and ends at 78, so it moves up to
    // the first row. The geometry is set again to have the rows placed anew.
    flow->setGeometry(QRect(0, 0, 100, 48));
    EXPECT_EQ(children[2]->geometry().topLeft(), QPoint(48, 0));
}

}  // namespace
}  // namespace zorv::widgets
