// The window frame: the stacked rule, the notice row and the empty library.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "book_bar.h"
#include "card_frame.h"
#include "notice_row.h"
#include "top_bar.h"
#include "windows_test_support.h"
#include "work_area.h"
#include "wrap_label.h"

namespace zorv::windows {
namespace {

using studiotest::Studio;
using windowtest::HostedView;

TEST(IsStacked, Table) {
    struct Case {
        double scale;
        int width;
        bool stacked;
    };
    // Stacking needs both a scale of at least 1.75 and a width below 1320. The first two rows
    // differ by one pixel at the limit; 1.74 at 1000 shows that a narrow window alone is not
    // enough, and 2.0 at 1320 that large text alone is not.
    const Case cases[] = {{1.75, 1319, true}, {1.75, 1320, false}, {1.6, 900, false},
                          {2.0, 1280, true},  {1.74, 1000, false}, {2.0, 1320, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isStacked(c.scale, c.width), c.stacked) << c.scale << " " << c.width;
}

TEST(WorkArea, ColumnsSitSideBySideOrStackedByWidthAtLargeText) {
    Studio studio(studiotest::threeBooks());
    studio.vm->setUiScale(1.75);
    {
        // The inner block closes the wide window before the narrow one opens, so just one view at
        // a time follows the shared studio.
        HostedView wide(studio, {1400, 900});
        EXPECT_EQ(wide.view.workArea().page(), WorkArea::Page::sideBySide);
        const QRect script = windowtest::rectIn(wide.view, wide.view.workArea().scriptContainer());
        const QRect stage = windowtest::rectIn(wide.view, wide.view.workArea().stageContainer());
        EXPECT_EQ(script.left(), 16);
        // QRect::right() is the last pixel inside the rectangle, so the next column starts at
        // right() + 1 plus the gap of 16. The stacked check below counts the same way with
        // bottom().
        EXPECT_EQ(stage.left(), script.right() + 1 + 16);
        EXPECT_EQ(stage.top(), script.top());
        EXPECT_NEAR(script.width(), stage.width(), 1) << "both stretch equally";
    }
    // At the same scale of 1.75, a width of 1300 is below the limit of 1320, so the columns stack
    // and share a left edge.
    HostedView narrow(studio, {1300, 900});
    EXPECT_EQ(narrow.view.workArea().page(), WorkArea::Page::stacked);
    const QRect script = windowtest::rectIn(narrow.view, narrow.view.workArea().scriptContainer());
    const QRect stage = windowtest::rectIn(narrow.view, narrow.view.workArea().stageContainer());
    EXPECT_EQ(stage.left(), script.left());
    EXPECT_EQ(stage.top(), script.bottom() + 1 + 16);

    // A zoom step below 1.75 is taken in the deferred refresh.
    studio.vm->zoomOut();
    narrow.flush();
    EXPECT_EQ(narrow.view.workArea().page(), WorkArea::Page::sideBySide);
}

// The first argument stands for a pending undo entry and the second for a banner. The undo entry
// wins whenever it is there, whether or not a banner waits behind it.
TEST(NoticeRow, KindTable) {
    EXPECT_EQ(noticeKind(true, true), NoticeKind::undoPill);
    EXPECT_EQ(noticeKind(true, false), NoticeKind::undoPill);
    EXPECT_EQ(noticeKind(false, true), NoticeKind::statusBanner);
    EXPECT_EQ(noticeKind(false, false), NoticeKind::none);
}

TEST(NoticeRow, PillWinsAnEmptyBannerCountsAndTheBannerComesBack) {
    Studio studio(studiotest::threeBooks());
    HostedView host(studio);
    ZorvaneViewModel& vm = *studio.vm;
    host.flush();
    EXPECT_FALSE(host.view.noticeRow().isVisible());

    // A banner holding an empty text is still a banner: the row tests whether the optional is set,
    // not whether it has characters.
    vm.setStatusBanner(std::string());
    host.flush();
    EXPECT_EQ(host.view.noticeRow().shown(), NoticeKind::statusBanner);
    EXPECT_TRUE(host.find(QStringLiteral("noticeRow.banner"))->isVisible());

    // The removal leaves an undo entry while the banner "x" is still set, so both compete for the
    // row. The pill hides the banner without clearing it, which is why "x" is shown again once the
    // undo entry is gone.
    vm.setStatusBanner(std::string("x"));
    vm.removeBook(vm.books().front());
    host.flush();
    EXPECT_EQ(host.view.noticeRow().shown(), NoticeKind::undoPill);
    EXPECT_TRUE(host.find(QStringLiteral("noticeRow.undoPill"))->isVisible());
    EXPECT_FALSE(host.find(QStringLiteral("noticeRow.banner"))->isVisible());

    vm.setUndoEntry(std::nullopt);
    host.flush();
    EXPECT_EQ(host.view.noticeRow().shown(), NoticeKind::statusBanner);
    EXPECT_EQ(host.find<widgets::WrapLabel>(QStringLiteral("noticeRow.bannerText"))->text(),
              QStringLiteral("x"));
}

TEST(MainStudioView, EmptyLibraryShowsTheBarsAndTheEmptyState) {
    Studio studio;
    HostedView host(studio);
    EXPECT_TRUE(host.view.topBar().isVisible());
    EXPECT_TRUE(host.find(QStringLiteral("mainStudioView.divider"))->isVisible());
    EXPECT_EQ(host.find(QStringLiteral("mainStudioView.divider"))->height(), 1);
    EXPECT_TRUE(host.find(QStringLiteral("bookBar.import"))->isVisible());
    // The tabs are matched by their name prefix, so the check holds for any book id. With no books
    // the bar keeps its import button and has no tab at all.
    EXPECT_TRUE(host.view
                    .findChildren<widgets::CardFrame*>(
                        QRegularExpression(QStringLiteral("^bookBar\\.tab\\.")))
                    .isEmpty());
    EXPECT_EQ(host.view.workArea().page(), WorkArea::Page::empty);
    EXPECT_TRUE(host.find(QStringLiteral("emptyState"))->isVisible());
    EXPECT_FALSE(host.find(QStringLiteral("topBar.badge"))->isVisible());
    // The window surface under everything; the top bar on the root background.
    const QImage image = host.grab();
    // The first point lies in the top left corner, on the top bar, and the second far down in the
    // window, below the bars. A tolerance of 1 allows for rounding while still telling the two
    // dark colours apart.
    EXPECT_TRUE(widgettest::near(image.pixelColor(2, 2), QColor(0x07, 0x07, 0x08), 1));
    EXPECT_TRUE(widgettest::near(image.pixelColor(720, 880), QColor(0x0F, 0x17, 0x2A), 1));
}

}  // namespace
}  // namespace zorv::windows
