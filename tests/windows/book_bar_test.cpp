// Book tabs, the undo pill and the status banner through the real view model.
#include "book_bar.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "card_frame.h"
#include "notice_row.h"
#include "studio_button.h"
#include "windows_test_support.h"
#include "wrap_label.h"

namespace zorv::windows {
namespace {

using namespace std::chrono_literals;
using studiotest::Studio;
using widgets::StudioButton;
using windowtest::HostedView;

// Drives the book tabs and the notice row with clicks on named buttons, then checks both the view
// model and the widgets that follow it. A click changes the model, the view catches up through
// refreshes, and `flush` lets them run before widgets are read. The same row shows either an undo
// offer or a status banner, and the offer comes first. Widgets are found by object name with the
// book id at the end, so each test's ids decide which names exist.
StudioButton* button(HostedView& host, const QString& name) {
    return host.find<StudioButton>(name);
}

TEST(BookBar, OneTabPerBookInOrderWithTheCurrentOneSelected) {
    Studio studio(studiotest::threeBooks());
    HostedView host(studio);
    for (const char* id : {"a", "b", "c"})
        ASSERT_NE(host.find(QStringLiteral("bookBar.tab.") + QLatin1String(id)), nullptr) << id;
    EXPECT_LT(host.find(QStringLiteral("bookBar.tab.a"))->x(),
              host.find(QStringLiteral("bookBar.tab.b"))->x());
    EXPECT_LT(host.find(QStringLiteral("bookBar.tab.c"))->x(),
              host.find(QStringLiteral("bookBar.import"))->x());
    EXPECT_TRUE(button(host, QStringLiteral("bookBar.select.a"))->isSelected());
    // Book c carries its own symbol; book b shows the closed book.
    EXPECT_EQ(button(host, QStringLiteral("bookBar.select.c"))->symbol(), "atom");
    EXPECT_EQ(button(host, QStringLiteral("bookBar.select.b"))->symbol(), "book.closed.fill");
    EXPECT_EQ(button(host, QStringLiteral("bookBar.remove.b"))->toolTip(),
              QStringLiteral("Quitar libro (Ctrl+Z para deshacer)"));

    button(host, QStringLiteral("bookBar.select.c"))->click();
    host.flush();
    // Without the flush above, the widgets could still show the old selection, because refreshes
    // are posted and not run inside the click.
    EXPECT_EQ(studio.vm->selectedBookId(), "c");
    EXPECT_TRUE(button(host, QStringLiteral("bookBar.select.c"))->isSelected());
    EXPECT_FALSE(button(host, QStringLiteral("bookBar.select.a"))->isSelected());
    // Selecting the tab must not replace the book's own symbol.
    EXPECT_EQ(button(host, QStringLiteral("bookBar.select.c"))->symbol(), "atom");
    // Selected: elevated fill and a blue outline.
    auto* tab = host.find<widgets::CardFrame>(QStringLiteral("bookBar.tab.c"));
    EXPECT_EQ(tab->strokeColour(), QColor(0x2B, 0x8A, 0xFF));
}

TEST(BookBar, RemovalShowsThePillAndUndoRestoresAndSelects) {
    Studio studio(studiotest::threeBooks());
    HostedView host(studio);
    ZorvaneViewModel& vm = *studio.vm;
    // Selecting c and then removing b separates two outcomes: the selection moves to a although
    // the removed book was not the selected one.
    button(host, QStringLiteral("bookBar.select.c"))->click();
    button(host, QStringLiteral("bookBar.remove.b"))->click();
    host.flush();
    EXPECT_EQ(vm.selectedBookId(), "a") << "removing selects the first book";
    EXPECT_EQ(host.find(QStringLiteral("bookBar.tab.b")), nullptr);
    EXPECT_TRUE(button(host, QStringLiteral("bookBar.select.a"))->isSelected());
    EXPECT_EQ(host.text(QStringLiteral("noticeRow.undoText")),
              QStringLiteral("Se quitó «Libro b»."));
    // The label counts down the undo time, which starts at five seconds when no other window is
    // set.
    EXPECT_EQ(host.text(QStringLiteral("noticeRow.undo")),
              QStringLiteral("Deshacer (5s) · Ctrl+Z"));

    vm.toggleLanguage();
    // The offer is worded anew in the other language, including the book's title, and is not kept
    // as the text made at removal.
    EXPECT_EQ(host.text(QStringLiteral("noticeRow.undoText")), QStringLiteral("Removed «Book b»."));

    button(host, QStringLiteral("noticeRow.undo"))->click();
    host.flush();
    // Undo selects the restored book b, not the earlier choice c nor the a that the removal
    // selected.
    EXPECT_EQ(vm.selectedBookId(), "b");
    EXPECT_TRUE(button(host, QStringLiteral("bookBar.select.b"))->isSelected());
    // Once the offer is used and no banner is set, the row has nothing left to show.
    EXPECT_EQ(host.view.noticeRow().shown(), NoticeKind::none);
}

TEST(BookBar, BannerHidesUnderThePillAndReturnsAfterUndoAndAfterExpiry) {
    Studio::Options options = studiotest::threeBooks();
    // A short window lets the offer run out during the test instead of after seconds.
    options.undoWindow = 30ms;
    Studio studio(options);
    HostedView host(studio);
    ZorvaneViewModel& vm = *studio.vm;
    // The banner is set before the removal, so the pill has to cover an existing banner and not
    // merely arrive first.
    vm.setStatusBanner(std::string("Guardado"));
    button(host, QStringLiteral("bookBar.remove.a"))->click();
    host.flush();
    EXPECT_EQ(host.view.noticeRow().shown(), NoticeKind::undoPill);
    // Runs the event loop until the offer is gone, for at most two seconds. The assertion ends the
    // test on a timeout, since the checks below make sense only after expiry.
    ASSERT_TRUE(studiotest::pumpUntil([&] { return !vm.undoEntry(); }, 2s));
    host.flush();
    // The banner was covered, not cleared: its text comes back without being set again.
    EXPECT_EQ(host.view.noticeRow().shown(), NoticeKind::statusBanner);
    EXPECT_EQ(host.text(QStringLiteral("noticeRow.bannerText")), QStringLiteral("Guardado"));
}

TEST(BookBar, SecondRemovalNamesTheSecondBookAndUndoRestoresOnlyIt) {
    Studio studio(studiotest::threeBooks());
    HostedView host(studio);
    ZorvaneViewModel& vm = *studio.vm;
    button(host, QStringLiteral("bookBar.remove.a"))->click();
    host.flush();
    // The second removal comes while the first offer is still open. The pill must then name c, the
    // latest book.
    button(host, QStringLiteral("bookBar.remove.c"))->click();
    EXPECT_EQ(host.text(QStringLiteral("noticeRow.undoText")),
              QStringLiteral("Se quitó «Libro c»."));
    button(host, QStringLiteral("noticeRow.undo"))->click();
    host.flush();
    EXPECT_NE(host.find(QStringLiteral("bookBar.tab.c")), nullptr);
    // Undo takes back the latest removal alone, so a stays away.
    EXPECT_EQ(host.find(QStringLiteral("bookBar.tab.a")), nullptr);
    // The first removal keeps its own offer.
    EXPECT_EQ(host.text(QStringLiteral("noticeRow.undoText")),
              QStringLiteral("Se quitó «Libro a»."));
    // Three books less two removals plus one undo leaves two.
    EXPECT_EQ(vm.books().size(), 2u);
}

TEST(BookBar, SameTitlesAreTwoTabsWithOneSelected) {
    Studio::Options options;
    options.fill = [](ZorvaneIndex& index) {
        // The ids differ while both titles are made equal, so tabs keyed by title would merge into
        // one.
        BookRecord one = studiotest::makeBook("one", 3, 1, 1000);
        BookRecord two = studiotest::makeBook("two", 3, 1, 2000);
        two.titleES = one.titleES;
        two.titleEN = one.titleEN;
        index.upsert(one, {});
        index.upsert(two, {});
    };
    Studio studio(options);
    HostedView host(studio);
    EXPECT_EQ(host.text(QStringLiteral("bookBar.select.one")),
              host.text(QStringLiteral("bookBar.select.two")));
    // The two flags being unequal means exactly one of the tabs is selected.
    EXPECT_NE(button(host, QStringLiteral("bookBar.select.one"))->isSelected(),
              button(host, QStringLiteral("bookBar.select.two"))->isSelected());
}

TEST(BookBar, LongTitleIsElidedOnOneLineAndLongBannerWraps) {
    Studio::Options options;
    options.fill = [](ZorvaneIndex& index) {
        BookRecord book = studiotest::makeBook("long", 3, 1);
        // 30 letters, a space and 60 letters: the space is a place to break, so a wrapping button
        // would become two lines high.
        book.titleES = std::string(30, 'x') + " " + std::string(60, 'y');
        index.upsert(book, {});
    };
    Studio studio(options);
    HostedView host(studio);
    auto* select = button(host, QStringLiteral("bookBar.select.long"));
    const QFontMetrics metrics(select->font());
    // A button narrower than its full text has to be cutting it short.
    EXPECT_LT(select->width(), metrics.horizontalAdvance(select->text()));
    EXPECT_EQ(select->height(), select->sizeHint().height()) << "one line";

    studio.vm->setStatusBanner(std::string("corto"));
    host.flush();
    // The height with a short text is the base for the comparison below, so the check does not
    // depend on the row's padding.
    const int shortBanner = host.view.noticeRow().height();
    QString longText;
    // Sixty words with spaces between them, so the banner has plenty of places to wrap.
    for (int i = 0; i < 60; ++i) longText += QStringLiteral("palabra ");
    studio.vm->setStatusBanner(longText.toStdString());
    host.flush();
    // Asks for growth of more than half a line, which a further line of text exceeds and a
    // rounding difference does not.
    EXPECT_GT(
        host.view.noticeRow().height(),
        shortBanner +
            QFontMetrics(host.find(QStringLiteral("noticeRow.bannerText"))->font()).height() / 2);

    button(host, QStringLiteral("noticeRow.bannerClose"))->click();
    // Closing clears the banner in the view model within the click itself, so it is checked before
    // the flush. The row needs the flush before it hides.
    EXPECT_FALSE(studio.vm->statusBanner());
    host.flush();
    EXPECT_FALSE(host.view.noticeRow().isVisible());
}

}  // namespace
}  // namespace zorv::windows
