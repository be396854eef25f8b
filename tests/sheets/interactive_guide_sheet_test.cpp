/*
 * Drives the guide sheet as a live widget: a test opens it on a chosen tab, clicks buttons by
 * object name or changes the view model, then reads texts, fonts, visibility and geometry back.
 * The fixture holds one Studio, whose view model is shared by the sheets a test opens. Changes
 * reach the widgets through pending updates, so these have to be flushed before anything is read.
 * The initial tab must be in the view model before the sheet is constructed.
 */
#include "interactive_guide_sheet.h"

#include <QPushButton>
#include <QSignalSpy>

#include "fit_layout.h"
#include "guide_tabs.h"
#include "sheet_test_support.h"
#include "studio_button.h"
#include "symbol_icon.h"

namespace zorv::sheettest {
namespace {

class GuideSheetTest : public ::testing::Test {
protected:
    // Writes the initial tab first, since the sheet is built from the view model's state, then
    // hosts the sheet at the given size so that its layout has real geometry. The caller owns the
    // result, which dies at the end of the test, before the fixture's view model.
    std::unique_ptr<InteractiveGuideSheet> open(std::int64_t initialTab,
                                                QSize size = InteractiveGuideSheet::kIdealSize) {
        studio.vm->setGuideInitialTab(initialTab);
        auto sheet = std::make_unique<InteractiveGuideSheet>(ctx);
        widgettest::host(*sheet, size);
        return sheet;
    }
    // QAbstractButton::click() does nothing on a disabled button. The flush lets the next
    // assertion see the refreshed sheet.
    void click(QWidget& sheet, const QString& name) {
        child<QAbstractButton>(sheet, name).click();
        widgets::flushPendingUpdates(sheet);
    }

    // Declared before ctx, because ctx's initialiser dereferences studio.vm and members are built
    // in declaration order.
    Studio studio;
    RegionContext ctx{*studio.vm};
};

TEST_F(GuideSheetTest, OpensOnTheInitialTabHeldWithinTheTable) {
    struct Case {
        std::int64_t initial;
        const char* counter;
        bool previousEnabled;
        bool start;
    };
    // The initial tab counts from 0 and the counter from 1, so 2 reads "3 / 6". Values outside 0
    // to 5 land on the nearest end: -3 gives the first tab and 9 the last.
    const Case cases[] = {
        {-3, "1 / 6", false, false}, {2, "3 / 6", true, false}, {9, "6 / 6", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        auto sheet = open(c.initial);
        EXPECT_EQ(text(*sheet, "guide.counter"), c.counter);
        EXPECT_TRUE(shown(*sheet, "guide.previous"));  // shown on the first tab too
        EXPECT_EQ(child(*sheet, "guide.previous").isEnabled(), c.previousEnabled);
        EXPECT_EQ(shown(*sheet, "guide.start"), c.start);
        // Start and next trade places: exactly one of them is shown, and start only on the last
        // tab.
        EXPECT_EQ(shown(*sheet, "guide.next"), !c.start);
    }
}

TEST_F(GuideSheetTest, NavigationMovesOneTabAndStartDismisses) {
    // Index 4 is the fifth tab, so a single step reaches the last one, where the buttons swap.
    auto sheet = open(4);
    QSignalSpy dismissed(sheet.get(), &InteractiveGuideSheet::dismissRequested);
    click(*sheet, "guide.next");
    EXPECT_EQ(text(*sheet, "guide.counter"), "6 / 6");
    EXPECT_TRUE(shown(*sheet, "guide.start"));
    EXPECT_FALSE(shown(*sheet, "guide.next"));
    EXPECT_EQ(text(*sheet, "guide.start"), "Empezar a usar Zorvane");
    click(*sheet, "guide.previous");
    EXPECT_EQ(text(*sheet, "guide.counter"), "5 / 6");
    EXPECT_TRUE(shown(*sheet, "guide.next"));
    EXPECT_EQ(dismissed.count(), 0);
    click(*sheet, "guide.next");
    click(*sheet, "guide.start");
    EXPECT_EQ(dismissed.count(), 1);
    // The sheet only asks to be dismissed and stays alive itself, so a second way out can still be
    // pressed here and raises the count to 2.
    click(*sheet, "guide.close");
    EXPECT_EQ(dismissed.count(), 2);
}

TEST_F(GuideSheetTest, AChipJumpsToItsTabAndRestylesBothChips) {
    auto sheet = open(0);
    // Both references are used again after the clicks, so changing tabs has to restyle the
    // existing chips and not rebuild them.
    auto& first = child<widgets::StudioButton>(*sheet, "guide.tab.0");
    auto& fourth = child<widgets::StudioButton>(*sheet, "guide.tab.3");
    EXPECT_TRUE(first.isSelected());
    click(*sheet, "guide.tab.0");  // the shown tab: nothing changes
    EXPECT_EQ(sheet->selectedTab(), 0);
    click(*sheet, "guide.tab.3");
    EXPECT_EQ(sheet->selectedTab(), 3);
    EXPECT_EQ(text(*sheet, "guide.counter"), "4 / 6");
    EXPECT_EQ(text(*sheet, "guide.headline"), "Habla con voz local sin arruinarte el final");
    EXPECT_FALSE(first.isSelected());
    EXPECT_TRUE(fourth.isSelected());
    // grab() paints the chip into an image. The sample lies 4 px from the left edge at half
    // height, where the background is expected: amber for the selected chip, dark for the other.
    const QImage selected = fourth.grab().toImage();
    const QImage other = first.grab().toImage();
    EXPECT_TRUE(
        widgettest::near(selected.pixelColor(4, selected.height() / 2), QColor(0xF5, 0x9E, 0x0B)));
    EXPECT_TRUE(
        widgettest::near(other.pixelColor(4, other.height() / 2), QColor(0x17, 0x1E, 0x2B)));
}

TEST_F(GuideSheetTest, TypeSizesFollowTheScaleAndSymbolsStayFixed) {
    struct Case {
        double uiScale;
        int heading, reading, control, badge;
    };
    // The outer rows show the scale being held in a range: 0.5 still gives a 19 px heading and 3.0
    // gives 38, just twice that. Between them it is followed: 19 × 1.6 = 30.4, shown as 30.
    const Case cases[] = {{1.6, 30, 25, 22, 20}, {0.5, 19, 16, 14, 13}, {3.0, 38, 31, 27, 25}};
    // One sheet serves all the rows, so the sizes must follow a scale that changes while it is
    // open.
    auto sheet = open(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uiScale);
        studio.vm->setUiScale(c.uiScale);
        widgets::flushPendingUpdates(*sheet);
        EXPECT_EQ(pixels(*sheet, "guide.title"), c.heading);
        EXPECT_EQ(pixels(*sheet, "guide.headline"), c.heading);
        EXPECT_EQ(pixels(*sheet, "guide.summary"), c.reading);
        EXPECT_EQ(pixels(*sheet, "guide.step.0.text"), c.reading);
        EXPECT_EQ(pixels(*sheet, "guide.tab.2"), c.control);
        EXPECT_EQ(pixels(*sheet, "guide.step.1.number"), c.control);
        EXPECT_EQ(pixels(*sheet, "guide.counter"), c.control);
        EXPECT_EQ(pixels(*sheet, "guide.previous"), c.control);
        EXPECT_EQ(pixels(*sheet, "guide.next"), c.control);
        EXPECT_EQ(pixels(*sheet, "guide.subtitle"), c.badge);
        EXPECT_EQ(pixels(*sheet, "guide.controlsTitle"), c.badge);
        EXPECT_EQ(pixels(*sheet, "guide.control.0.text"), c.badge);
        // These two sizes are literals and not columns of the table, because they must be the same
        // in each row.
        EXPECT_EQ(child<widgets::SymbolIcon>(*sheet, "guide.symbol").pixelSize(), 24);
        EXPECT_EQ(pixels(*sheet, "guide.close"), 22);
    }
}

TEST_F(GuideSheetTest, ALanguageSwitchKeepsTheTabAndSwitchesEveryText) {
    auto sheet = open(1);
    const GuideTabSpec& tab = guideTabs()[1];
    EXPECT_EQ(text(*sheet, "guide.title"), "Guía Interactiva de Zorvane (6 Pestañas)");
    // Index 3 needs a tab with four highlighted buttons. The table allows three or four, so
    // another tab, such as the first with its three, would not do here.
    EXPECT_EQ(text(*sheet, "guide.control.3.text"), QString::fromUtf8(tab.highlightedButtonsES[3]));
    studio.vm->toggleLanguage();
    widgets::flushPendingUpdates(*sheet);
    // The language change must refresh the texts in place; falling back to the initial tab would
    // lose the reader's position.
    EXPECT_EQ(sheet->selectedTab(), 1);
    EXPECT_EQ(text(*sheet, "guide.title"), "Zorvane Interactive Guide (6 Tabs)");
    EXPECT_EQ(text(*sheet, "guide.subtitle"),
              "100% offline · Complete button-by-button walkthrough");
    EXPECT_EQ(text(*sheet, "guide.controlsTitle"), "Highlighted Key Controls");
    EXPECT_EQ(text(*sheet, "guide.tab.1"), "2. Theater & Foley");
    EXPECT_EQ(text(*sheet, "guide.headline"),
              "Multi-Voice Radio Theater & 0 ms Foley Effects ($0.00)");
    EXPECT_EQ(text(*sheet, "guide.summary"), QString::fromUtf8(tab.summaryEN));
    EXPECT_EQ(text(*sheet, "guide.control.3.text"), "Cast Chips");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(text(*sheet, "guide.step." + QString::number(i) + ".text"),
                  QString::fromUtf8(tab.stepsEN[i]));
    EXPECT_EQ(text(*sheet, "guide.previous"), "Previous");
    EXPECT_EQ(text(*sheet, "guide.next"), "Next step");
}

TEST_F(GuideSheetTest, TheBodyStandsSideBySideOnlyWhenItsIdealWidthFits) {
    // This first sheet is only measured: it yields the width the two-column body wants and how
    // much of the sheet's width does not reach the body.
    auto probe = open(0);
    // static_cast is unchecked, so this holds only as long as the body's layout really is a
    // FitLayout.
    auto* layout = static_cast<widgets::FitLayout*>(child(*probe, "guide.body").layout());
    // The body sits inside 22 px of padding on each side, and the scroll bar may take room.
    const int ideal = layout->idealWideWidth();
    const int extra = probe->width() - child(*probe, "guide.body").width();
    EXPECT_FALSE(layout->isWide());  // at the sheet's own width the paragraphs do not fit

    // Body width plus surroundings, with 40 px to spare, so the wide arrangement does not hinge on
    // an exact fit.
    auto wide = open(0, {ideal + extra + 40, 680});
    auto& media = child(*wide, "guide.media");
    // From here on this local hides the text() helper, which cannot be called by that name in the
    // rest of the test.
    auto& text = child(*wide, "guide.text");
    EXPECT_TRUE(static_cast<widgets::FitLayout*>(child(*wide, "guide.body").layout())->isWide());
    EXPECT_EQ(media.width(), 340);
    EXPECT_EQ(media.y(), text.y());
    EXPECT_GT(text.x(), media.x());

    // Too narrow for two columns: the media part moves above the text and gives up its 340 px for
    // the full width of the body.
    auto narrow = open(0, {820, 680});
    EXPECT_LT(child(*narrow, "guide.media").y(), child(*narrow, "guide.text").y());
    EXPECT_EQ(child(*narrow, "guide.media").width(), child(*narrow, "guide.body").width());
}

TEST_F(GuideSheetTest, AMissingPictureLeavesTheControlsCardFirst) {
    for (bool image : {false, true}) {
        SCOPED_TRACE(image);
        // A new folder for each pass, so the first one has no picture at all. It is declared
        // before the sheet and filled before the sheet is built, and outlives it.
        TempResources resources;
        if (image) resources.addImage("studio_hero");
        auto sheet = open(0);
        EXPECT_EQ(shown(*sheet, "guide.picture"), image);
        const int controlsY = child(*sheet, "guide.controls").y();
        if (image) {
            // With a picture, the card starts below it after a gap of 12 px; without one, neither
            // the picture's height nor the gap may remain.
            EXPECT_EQ(controlsY, child(*sheet, "guide.picture").height() + 12);
        } else {
            EXPECT_EQ(controlsY, 0);
        }
    }
}

}  // namespace
}  // namespace zorv::sheettest
