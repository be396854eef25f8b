// The anti-spoiler badge and its popup: the stepper, live texts and the view's flag.
#include "bookmark_popover.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>

#include "studio_button.h"
#include "top_bar.h"
#include "windows_test_support.h"
#include "wrap_label.h"

namespace zorv::windows {
namespace {

using studiotest::Studio;
using widgets::StudioButton;
using windowtest::HostedView;

// Checks the rule for the stepper's two buttons as a table, then opens the real popup from the
// badge and steps, translates and closes it. The view state holds a flag for the popup, and the
// two must agree in both directions: setting the flag shows or hides the popup, and a popup that
// closes by itself clears the flag. Most popup tests build a `Studio` and then an `Open`, which
// clicks the badge and flushes.
TEST(BookmarkStepper, DisabledStatesTable) {
    struct Case {
        std::int64_t page, total;
        BookmarkStepper expected;
    };
    // The pair says whether minus and plus are enabled: minus needs a page above 1, plus a page
    // below the total. Page 1 of 10 gives false and true; page 1 of 1 is both ends at once, so
    // both are off.
    const Case cases[] = {{1, 1, {false, false}},
                          {1, 10, {false, true}},
                          {10, 10, {true, false}},
                          {3, 10, {true, true}},
                          {2, 2, {true, false}}};
    for (const Case& c : cases)
        EXPECT_EQ(bookmarkStepper(c.page, c.total), c.expected) << c.page << "/" << c.total;
}

Studio::Options tenPages() {
    Studio::Options options;
    // Ten pages with the bookmark on 3 leave room to step both ways.
    options.fill = [](ZorvaneIndex& index) {
        index.upsert(studiotest::makeBook("ten", 10, 3), {studiotest::makeBeat("ten", 0, 1)});
    };
    return options;
}

struct Open {
    // The studio is taken by reference, so a test must declare it before the `Open`; locals are
    // destroyed in reverse order, and the host goes first.
    explicit Open(Studio& studio) : host(studio) {
        // Opens the popup as a user would, through the badge. The flush lets the view act on the
        // changed flag before a test looks at the popup.
        host.find<StudioButton>(QStringLiteral("topBar.badge"))->click();
        host.flush();
    }
    BookmarkPopover& popover() { return host.view.topBar().popover(); }
    QString page() {
        // The label must exist: a name that is not found gives a null pointer, which is used
        // straight away.
        return popover().findChild<QLabel*>(QStringLiteral("bookmarkPopover.page"))->text();
    }
    QString explanation() {
        return popover()
            .findChild<widgets::WrapLabel*>(QStringLiteral("bookmarkPopover.explanation"))
            ->text();
    }
    StudioButton* button(const char* name) {
        return popover().findChild<StudioButton*>(QLatin1String(name));
    }
    HostedView host;
};

TEST(BookmarkPopover, BadgeOpensItAndPlusStepsTheBookmarkWhileItStaysOpen) {
    Studio studio(tenPages());
    Open open(studio);
    EXPECT_TRUE(open.host.view.viewState().showBookmarkPopover());
    ASSERT_TRUE(open.popover().isVisible());
    EXPECT_EQ(open.popover().width(), 280);
    EXPECT_EQ(open.page(), QStringLiteral("Pág. 3 / 10"));

    open.button("bookmarkPopover.plus")->click();
    open.host.flush();
    EXPECT_EQ(studio.vm->currentBook()->currentBookmarkPage, 4);
    EXPECT_EQ(open.page(), QStringLiteral("Pág. 4 / 10"));
    // The same bookmark appears in three places, the page line, this sentence and the badge, and
    // one step must update them all.
    EXPECT_EQ(open.explanation(),
              QStringLiteral("El modo Protagonista solo recuerda hasta la página 4 de 10."));
    EXPECT_EQ(open.host.text(QStringLiteral("topBar.badge")),
              QStringLiteral("Sin Spoilers: Pág. 4"));
    // A step rebuilds texts but must not close the popup, or the reader would have to reopen it
    // for every page.
    EXPECT_TRUE(open.popover().isVisible());
    EXPECT_TRUE(open.host.view.viewState().showBookmarkPopover());

    open.button("bookmarkPopover.minus")->click();
    open.host.flush();
    EXPECT_EQ(studio.vm->currentBook()->currentBookmarkPage, 3);
}

TEST(BookmarkPopover, LanguageSwitchWhileOpenSwitchesAllThreeTexts) {
    Studio studio(tenPages());
    Open open(studio);
    studio.vm->toggleLanguage();
    // The popup stays open across the switch, so its texts have to change in place and not at the
    // next opening.
    open.host.flush();
    EXPECT_EQ(open.popover()
                  .findChild<widgets::WrapLabel*>(QStringLiteral("bookmarkPopover.title"))
                  ->text(),
              QStringLiteral("Anti-Spoiler Lock"));
    EXPECT_EQ(open.explanation(),
              QStringLiteral("Protagonist mode only remembers up to page 3 of 10."));
    EXPECT_EQ(open.page(), QStringLiteral("Pg. 3 / 10"));
    EXPECT_TRUE(open.popover().isVisible());
}

TEST(BookmarkPopover, HidingWritesTheFlagBackAndTheBadgeTogglesIt) {
    Studio studio(tenPages());
    Open open(studio);
    // Hides the widget without touching the flag, so the flag checked below can have been cleared
    // only by the popup's own report.
    open.popover().hide();  // the platform's dismiss: outside click or Esc
    open.host.flush();
    EXPECT_FALSE(open.host.view.viewState().showBookmarkPopover());
    // Now the other direction: the flag changes first and the popup follows after the flush.
    open.host.view.viewState().setShowBookmarkPopover(true);
    open.host.flush();
    EXPECT_TRUE(open.popover().isVisible());
    open.host.view.viewState().setShowBookmarkPopover(false);
    open.host.flush();
    EXPECT_FALSE(open.popover().isVisible());
}

TEST(BookmarkPopover, RemovingTheLastBookHidesBadgeAndPopover) {
    Studio studio(tenPages());
    Open open(studio);
    // This index holds a single book, so removing it leaves the popup with no bookmark to show.
    studio.vm->removeBook(studio.vm->books().front());
    open.host.flush();
    EXPECT_FALSE(open.host.find(QStringLiteral("topBar.badge"))->isVisible());
    EXPECT_FALSE(open.popover().isVisible());
    // The flag has to fall too; left set, it would claim an open popup when a book is added later.
    EXPECT_FALSE(open.host.view.viewState().showBookmarkPopover());
}

TEST(BookmarkPopover, StepperButtonsFollowTheEnds) {
    Studio::Options options;
    // A book with one page, its bookmark on that page, is at the start and the end together.
    options.fill = [](ZorvaneIndex& index) { index.upsert(studiotest::makeBook("one", 1, 1), {}); };
    Studio studio(options);
    Open open(studio);
    EXPECT_EQ(open.page(), QStringLiteral("Pág. 1 / 1"));
    EXPECT_FALSE(open.button("bookmarkPopover.minus")->isEnabled());
    EXPECT_FALSE(open.button("bookmarkPopover.plus")->isEnabled());
}

}  // namespace
}  // namespace zorv::windows

namespace zorv::windows {
namespace {

TEST(BookmarkPopover, APressOnTheBadgeClosesItWithoutReopening) {
    Studio studio(tenPages());
    Open open(studio);
    auto* badge = open.host.find(QStringLiteral("topBar.badge"));
    const QPoint onBadge = badge->mapToGlobal(badge->rect().center());
    // An open popup receives presses made outside it, with positions in its own coordinates. The
    // badge's centre is therefore mapped to the screen and back into the popup before the event is
    // sent there.
    const QPointF local = open.popover().mapFromGlobal(QPointF(onBadge));
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(onBadge), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&open.popover(), &press);
    open.host.flush();
    EXPECT_FALSE(open.popover().isVisible());
    // With this attribute set, Qt does not pass the closing press on to the widget underneath. The
    // badge would otherwise take it as a new click and open the popup again.
    EXPECT_TRUE(open.popover().testAttribute(Qt::WA_NoMouseReplay))
        << "the press is not replayed to the badge";
    EXPECT_FALSE(open.host.view.viewState().showBookmarkPopover());
}

}  // namespace
}  // namespace zorv::windows
