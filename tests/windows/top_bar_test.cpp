// The top bar through the real view model: zoom, row or flow, badge, texts, 3D Room.
#include "top_bar.h"

#include <gtest/gtest.h>

#include "studio_button.h"
#include "windows_test_support.h"

namespace zorv::windows {
namespace {

using studiotest::Studio;
using widgets::StudioButton;
using windowtest::HostedView;

// 1.25 has an exact binary form, so the test at the limit does not hang on rounding.
TEST(TopBar, FlowsOnlyAbove125Percent) {
    EXPECT_FALSE(topBarFlows(1.0));
    EXPECT_FALSE(topBarFlows(1.25));
    EXPECT_TRUE(topBarFlows(1.26));
    EXPECT_TRUE(topBarFlows(1.3));
}

TEST(TopBar, ZoomButtonsStepThroughTheSequenceAndDisableAtTheEnds) {
    Studio studio(studiotest::threeBooks());
    HostedView host(studio);
    auto* zoomIn = host.find<StudioButton>(QStringLiteral("topBar.zoomIn"));
    auto* zoomOut = host.find<StudioButton>(QStringLiteral("topBar.zoomOut"));
    // A fresh studio starts at 100%, the lower end of the range.
    EXPECT_FALSE(zoomOut->isEnabled());
    // Steps are 15 points and the last is cut to the limit: 190 + 15 would be 205, so it stops at
    // 200.
    const char* up[] = {"115%", "130%", "145%", "160%", "175%", "190%", "200%"};
    for (const char* expected : up) {
        zoomIn->click();
        EXPECT_EQ(host.text(QStringLiteral("topBar.percent")), QLatin1String(expected));
    }
    EXPECT_FALSE(zoomIn->isEnabled());
    // The way down starts from 200, so it passes other values than the way up: 185, 170 and so on
    // to 110, where 95 is cut to 100.
    const char* down[] = {"185%", "170%", "155%", "140%", "125%", "110%", "100%"};
    for (const char* expected : down) {
        zoomOut->click();
        EXPECT_EQ(host.text(QStringLiteral("topBar.percent")), QLatin1String(expected));
    }
    EXPECT_FALSE(zoomOut->isEnabled());
    EXPECT_TRUE(zoomIn->isEnabled());
}

TEST(TopBar, RowAt125EndsSixteenFromTheEdgeAndFlowsAt130) {
    Studio studio(studiotest::threeBooks());
    studio.vm->setUiScale(1.25);
    HostedView host(studio);
    TopBar& bar = host.view.topBar();
    EXPECT_FALSE(bar.isFlowing());
    auto* guide = host.find(QStringLiteral("topBar.guide"));
    // QRect::right() is the last pixel inside the button, so adding 1 gives its true edge and
    // leaves a margin of exactly 16.
    EXPECT_EQ(bar.width() - (guide->geometry().right() + 1), 16);
    auto* logo = host.find(QStringLiteral("topBar.logo"));
    EXPECT_EQ(logo->geometry().top(), (bar.height() - logo->height()) / 2) << "centred in the row";

    // Crosses the limit on a bar already on show, so the switch from row to flow has to work live.
    studio.vm->setUiScale(1.3);
    host.flush();
    EXPECT_TRUE(bar.isFlowing());
    auto* zoom = host.find(QStringLiteral("topBar.zoom"));
    // In the flow the zoom group follows the logo with a gap of 8; the + 1 again turns right()
    // into an edge.
    EXPECT_EQ(zoom->geometry().left(), logo->geometry().right() + 1 + 8);
    EXPECT_EQ(logo->geometry().topLeft(), QPoint(16, 10));
}

TEST(TopBar, NoBadgeWithoutABookAndTheTrailingButtonsStay) {
    Studio with(studiotest::threeBooks());
    HostedView withBook(with);
    Studio without;
    HostedView empty(without);
    EXPECT_TRUE(withBook.find(QStringLiteral("topBar.badge"))->isVisible());
    EXPECT_FALSE(empty.find(QStringLiteral("topBar.badge"))->isVisible());
    // Equal geometry in both hosts shows that the hidden badge does not pull the trailing buttons
    // out of place.
    for (const char* name : {"topBar.aiStudio", "topBar.room", "topBar.guide"})
        EXPECT_EQ(withBook.find(QLatin1String(name))->geometry(),
                  empty.find(QLatin1String(name))->geometry())
            << name;
}

TEST(TopBar, LanguageSwapChangesEveryLabel) {
    Studio studio(studiotest::threeBooks());
    HostedView host(studio);
    struct Label {
        const char* name;
        const char* es;
        const char* en;
    };
    const Label labels[] = {
        {"topBar.language", "ES / EN", "EN / ES"},
        {"topBar.aiStudio", "Estudio IA (MCP)", "AI Studio (MCP)"},
        {"topBar.room", "Sala 3D (Visor)", "3D Room (Headset)"},
        {"topBar.guide", "Guía", "Guide"},
        {"topBar.badge", "Sin Spoilers: Pág. 3", "No Spoilers: Pg. 3"},
    };
    // The expected texts are decoded as UTF-8 because "Guía" and "Pág." hold two-byte letters that
    // Latin-1 would split; the object names are plain ASCII.
    for (const Label& l : labels)
        EXPECT_EQ(host.text(QLatin1String(l.name)), QString::fromUtf8(l.es)) << l.name;
    host.find<StudioButton>(QStringLiteral("topBar.language"))->click();
    for (const Label& l : labels)
        EXPECT_EQ(host.text(QLatin1String(l.name)), QString::fromUtf8(l.en)) << l.name;
    // The logo's text is the same in both languages, so it stays out of the table.
    EXPECT_EQ(host.text(QStringLiteral("topBar.logo")), QStringLiteral("Zorvane"));
}

TEST(TopBar, RoomOutlineFollowsTheServer) {
    Studio studio(studiotest::threeBooks());
    HostedView host(studio);
    auto* room = host.find(QStringLiteral("topBar.room"));
    // Takes a new grab on each call, so the second reading sees the changed state. The middle of
    // the top edge lies on the outline, away from the corners.
    auto outline = [&] {
        const QImage image = host.grab();
        const QPoint p = room->mapTo(&host.view, QPoint(room->width() / 2, 0));
        return image.pixelColor(p);
    };
    EXPECT_TRUE(widgettest::near(outline(), QColor(0x25, 0x30, 0x44), 12));
    studio.vm->setSpatialServerRunning(true);
    EXPECT_TRUE(widgettest::near(outline(), QColor(0x10, 0xB9, 0x81), 40));
}

TEST(TopBar, ButtonsRaiseTheirSheetsAndTheGuideStartsOnItsFirstTab) {
    Studio studio(studiotest::threeBooks());
    HostedView host(studio);
    ZorvaneViewModel& vm = *studio.vm;
    // A start value other than 0 makes the check below meaningful: the click itself has to reset
    // the tab.
    vm.setGuideInitialTab(4);
    host.find<StudioButton>(QStringLiteral("topBar.guide"))->click();
    EXPECT_TRUE(vm.showGuideSheet());
    EXPECT_EQ(vm.guideInitialTab(), 0);
    host.find<StudioButton>(QStringLiteral("topBar.logo"))->click();
    EXPECT_TRUE(vm.showAboutSheet());
    host.find<StudioButton>(QStringLiteral("topBar.aiStudio"))->click();
    EXPECT_TRUE(vm.showAIStudioSheet());
    host.find<StudioButton>(QStringLiteral("topBar.room"))->click();
    EXPECT_TRUE(vm.showSpatialRoomSheet());
}

TEST(TopBar, IconOnlyButtonsHaveAccessibleNames) {
    Studio studio(studiotest::threeBooks());
    HostedView host(studio);
    // The search covers the whole hosted view, hidden buttons included, and not just the top bar.
    // A button without text gives a screen reader nothing but its accessible name; the parent's
    // name in the message helps to locate a failing one.
    for (auto* button : host.view.findChildren<StudioButton*>()) {
        if (button->text().isEmpty()) {
            EXPECT_FALSE(button->accessibleName().isEmpty())
                << button->objectName().toStdString() << " in "
                << button->parent()->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace zorv::windows
