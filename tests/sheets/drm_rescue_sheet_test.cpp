/*
 * Checks the rescue sheet as a widget: it is built from a detection result, a language, a type
 * scale and a set of callbacks, with no view model involved. Clicking a button just runs
 * callbacks, so closing is left to whoever supplied them. Language and scale can be replaced later
 * in one call, after which pending updates must be flushed before reading texts. The remaining
 * tests measure geometry at a chosen window size.
 */
#include "drm_rescue_sheet.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "fit_layout.h"
#include "sheet_test_support.h"
#include "symbol_icon.h"

namespace zorv::sheettest {
namespace {

// Holds a different reason per language, so a test can tell which one is displayed. The English
// one can be replaced to try a long text.
DRMDetectionInfo lockedBook(std::string reasonEN = "Protected by Adobe ADEPT.") {
    return DRMDetectionInfo("locked.epub", BookSourceFormat::epub, "Protegido con Adobe ADEPT.",
                            std::move(reasonEN));
}

// The default info is a temporary that is gone once the caller's statement ends, so the sheet has
// to keep what it needs later, such as the English reason shown after a language switch.
std::unique_ptr<DRMRescueSheet> open(AppLanguage lang, double factor, DRMRescueCallbacks callbacks,
                                     QSize size = DRMRescueSheet::kIdealSize,
                                     const DRMDetectionInfo& info = lockedBook()) {
    // Qt requires an application object before any widget is constructed, and these tests have no
    // studio fixture around them.
    widgettest::application();
    auto sheet =
        std::make_unique<DRMRescueSheet>(info, lang, ZorvTypeScale(factor), std::move(callbacks));
    widgettest::host(*sheet, size);
    return sheet;
}

TEST(DRMRescueSheet, ButtonsCallTheirCallbacksInOrderAndNeverCloseThemselves) {
    struct Case {
        const char* button;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"drmRescue.detective", {"sherlock", "dismiss"}},
        {"drmRescue.relativity", {"relativity", "dismiss"}},
        {"drmRescue.closing", {"dismiss"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The lambdas capture this list by reference; being declared before the sheet, it also
        // outlives it.
        std::vector<std::string> calls;
        auto sheet =
            open(AppLanguage::spanish, 1.0,
                 {[&] { calls.push_back("sherlock"); }, [&] { calls.push_back("relativity"); },
                  [&] { calls.push_back("dismiss"); }});
        child<QPushButton>(*sheet, c.button).click();
        EXPECT_EQ(calls, c.calls);
        // The dismiss callback here merely records its call, so a hidden sheet would mean that it
        // had closed itself.
        EXPECT_TRUE(sheet->isVisible());

        // Callbacks that do nothing, as in the capture mode: the sheet stays up.
        auto inert = open(AppLanguage::spanish, 1.0, {});
        child<QPushButton>(*inert, c.button).click();
        EXPECT_TRUE(inert->isVisible());
    }
}

TEST(DRMRescueSheet, TextsFollowTheLanguageAndTheReason) {
    auto sheet = open(AppLanguage::spanish, 1.0, {});
    EXPECT_EQ(text(*sheet, "drmRescue.title"), "Rescate Legal DRM");
    EXPECT_EQ(text(*sheet, "drmRescue.fileName"), "locked.epub");
    EXPECT_EQ(text(*sheet, "drmRescue.reason"), "Protegido con Adobe ADEPT.");
    // Just the opening line is compared, enough to prove the language; the full guidance wording
    // is asserted in the tests of the text values.
    EXPECT_TRUE(
        text(*sheet, "drmRescue.guidance").startsWith("Cómo importar obras compatibles:\n"));
    EXPECT_EQ(text(*sheet, "drmRescue.detective"), "Abrir Sherlock Holmes");
    EXPECT_EQ(text(*sheet, "drmRescue.relativity"), "Abrir Relatividad + Simulador");
    EXPECT_EQ(text(*sheet, "drmRescue.closing"), "Entendido");
    EXPECT_EQ(child(*sheet, "drmRescue.detective").property("symbol").toString(),
              "magnifyingglass.circle.fill");
    EXPECT_EQ(child(*sheet, "drmRescue.relativity").property("symbol").toString(), "atom");

    // Replaces the language on the open sheet, which must then pick the other reason from the same
    // detection info.
    sheet->setLanguageAndScale(AppLanguage::english, ZorvTypeScale(1.0));
    widgets::flushPendingUpdates(*sheet);
    EXPECT_EQ(text(*sheet, "drmRescue.title"), "DRM Legal Rescue");
    EXPECT_EQ(text(*sheet, "drmRescue.reason"), "Protected by Adobe ADEPT.");
    EXPECT_TRUE(text(*sheet, "drmRescue.guidance").startsWith("How to import compatible books:\n"));
    EXPECT_EQ(text(*sheet, "drmRescue.classicsLine"),
              "Try immediately with Bundled Classics (100% Public Domain)");
    EXPECT_EQ(text(*sheet, "drmRescue.detective"), "Open Sherlock Holmes");
    EXPECT_EQ(text(*sheet, "drmRescue.relativity"), "Open Relativity + Simulator");
    EXPECT_EQ(text(*sheet, "drmRescue.closing"), "Understood");
}

TEST(DRMRescueSheet, ClassicButtonsShareARowWhenTheyFitAndStackDetectiveFirst) {
    for (int width : {640, 400}) {
        SCOPED_TRACE(width);
        auto sheet = open(AppLanguage::spanish, 1.0, {}, {width, 440});
        auto& row = child(*sheet, "drmRescue.classics");
        auto* layout = static_cast<widgets::FitLayout*>(row.layout());
        auto& detective = child(*sheet, "drmRescue.detective");
        auto& relativity = child(*sheet, "drmRescue.relativity");
        // Computed from the measured widths instead of assumed. The assertions on fits below make
        // sure that 640 gives the row and 400 the stack, so neither branch passes on the wrong
        // arrangement.
        const bool fits = layout->idealWideWidth() <= row.width();
        EXPECT_EQ(layout->isWide(), fits);
        if (width == 640) {
            ASSERT_TRUE(fits);
            EXPECT_EQ(detective.y(), relativity.y());
            EXPECT_LT(detective.x(), relativity.x());
            // Both stretched: together they fill the row.
            EXPECT_NEAR(detective.width() + 12 + relativity.width(), row.width(), 1);
        } else {
            // Stacked, the second button starts 10 pixels below the first, against a 12 pixel gap
            // side by side, and each button takes the full width.
            ASSERT_FALSE(fits);
            EXPECT_EQ(relativity.y(), detective.y() + detective.height() + 10);
            EXPECT_EQ(detective.width(), row.width());
            EXPECT_EQ(relativity.width(), row.width());
        }
    }
}

TEST(DRMRescueSheet, TypeSizesFollowTheFactorAndTheLockAndClosingStayFixed) {
    struct Case {
        double factor;
        int title, caption, reason;
    };
    // Doubling the factor takes the title from 19 to 38 but the caption from 14 to 27 and the
    // reason from 16 to 31, so expected sizes cannot be derived by doubling the first row.
    for (const Case& c : {Case{1.0, 19, 14, 16}, Case{2.0, 38, 27, 31}}) {
        SCOPED_TRACE(c.factor);
        auto sheet = open(AppLanguage::spanish, c.factor, {});
        EXPECT_EQ(pixels(*sheet, "drmRescue.title"), c.title);
        EXPECT_EQ(pixels(*sheet, "drmRescue.fileName"), c.caption);
        EXPECT_EQ(pixels(*sheet, "drmRescue.guidance"), c.caption);
        EXPECT_EQ(pixels(*sheet, "drmRescue.reason"), c.reason);
        EXPECT_EQ(pixels(*sheet, "drmRescue.classicsLine"), c.caption);
        EXPECT_EQ(pixels(*sheet, "drmRescue.detective"), c.caption);
        EXPECT_EQ(pixels(*sheet, "drmRescue.relativity"), c.caption);
        // These two keep their size at either factor.
        EXPECT_EQ(child<widgets::SymbolIcon>(*sheet, "drmRescue.symbol").pixelSize(), 30);
        EXPECT_EQ(pixels(*sheet, "drmRescue.closing"), 13);
    }
}

TEST(DRMRescueSheet, ALongReasonWrapsAndTheContentScrolls) {
    std::string reason;
    // Forty copies of a 48-character sentence give 1920 characters, far more than the sheet can
    // show at its ideal size without scrolling.
    for (int i = 0; i < 40; ++i) reason += "This file is locked by its seller's protection. ";
    auto sheet =
        open(AppLanguage::english, 1.0, {}, DRMRescueSheet::kIdealSize, lockedBook(reason));
    auto& label = child(*sheet, "drmRescue.reason");
    EXPECT_GT(label.height(), 5 * label.fontMetrics().height());
    // A wrapping label reports the height its text needs at a given width; equality means that the
    // layout granted all of it.
    EXPECT_EQ(label.height(), label.heightForWidth(label.width()));  // never cut off
    auto& scroll = child<QScrollArea>(*sheet, "drmRescue.scroll");
    // A maximum of 0 would mean there is nothing to scroll.
    EXPECT_GT(scroll.verticalScrollBar()->maximum(), 0);
    EXPECT_GT(child(*sheet, "drmRescue.content").height(), scroll.viewport()->height());
}

}  // namespace
}  // namespace zorv::sheettest
