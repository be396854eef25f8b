/*
 * Drives the stage column as a reader would and checks both the widgets and the view model behind
 * them. Most tests host the column by itself at a fixed size, while two put it inside a full 1440
 * by 900 window. Widgets are found by object name, so those names are part of what is tested.
 * Input goes in through view model calls or button clicks, and a flush then brings the widgets up
 * to date before they are read. State set before the column is built tests its first layout, and
 * state set afterwards tests its updates.
 */
#include "stage_column.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>

#include "column_test_support.h"
#include "library/bundled_classics_catalog.h"
#include "relativity_canvas.h"
#include "studio_button.h"
#include "theme/zorv_media_paths.h"
#include "windows_test_support.h"
#include "wrap_label.h"

namespace zorv::windows {
namespace {

using namespace columntest;

// The search covers nested children and yields null when no child has both this name and this
// type. Callers use the result directly, so renaming a button in the column stops the test run
// instead of failing one expectation.
widgets::StudioButton* button(QWidget& root, const QString& name) {
    return root.findChild<widgets::StudioButton*>(name);
}

// Builds the object name from the panel's id, so "cast-p2" finds "stage.thumbnail.cast-p2". The
// base class is enough here, as callers need just clicks, text and properties.
QAbstractButton* thumbnail(QWidget& root, const char* id) {
    return root.findChild<QAbstractButton*>(QString("stage.thumbnail.") + id);
}

// Reads a Qt property by name. A property that was never set also reads as false.
bool highlighted(QWidget& root, const char* id) {
    return thumbnail(root, id)->property("highlighted").toBool();
}

// Each card's first child sits exactly its inset inside the card: the card's box adds
// no margin of its own.
TEST(StageColumn, CardsInsetTheirChildrenByTheirOwnInset) {
    ColumnStudio s;
    StageColumn column(s.ctx);
    // The recap and the question come before the column is built, so the banner and a history card
    // already take part in the first layout.
    s.vm().triggerTenSecondRecap();
    s.vm().submitQuestion(std::string("¿Qué pasa?"));
    widgettest::host(column, {700, 1400});
    struct Case {
        const char* card;
        const char* child;
        QPoint offset;
    };
    // An x of -1 leaves that axis unchecked. For the banner text just the top inset of 10 is
    // compared, while the two cards must match 14 on both axes.
    const Case cases[] = {
        {"stage.card", "stage.chips", {14, 14}},
        {"dialogue.card", "dialogue", {14, 14}},
        {"stage.recapBanner", "stage.recapBanner.text", {-1, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        QWidget* card = column.findChild<QWidget*>(c.card);
        QWidget* child = column.findChild<QWidget*>(c.child);
        ASSERT_TRUE(card && child);
        // Maps the child's top left corner into the card's coordinates, which works through layers
        // of nested widgets but needs the card to be an ancestor of the child.
        const QPoint at = child->mapTo(card, QPoint());
        if (c.offset.x() >= 0) {
            EXPECT_EQ(at.x(), c.offset.x());
        }
        EXPECT_EQ(at.y(), c.offset.y());
    }
    // History cards carry their entry's id in the object name, so the name is put together from
    // the model and not written out.
    QWidget* history = column.findChild<QWidget*>(
        QString::fromStdString("dialogue.card." + s.vm().dialogueHistory().front().id));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->findChild<QWidget*>("dialogue.card.question")->pos(), QPoint(10, 10));
}

TEST(StageColumn, PanelStageIsLowerAboveOneAndAHalf) {
    ColumnStudio s;
    StageColumn column(s.ctx);
    s.vm().setUiScale(1.5);
    widgettest::host(column, {700, 1400});
    // The limit itself still gets the taller stage: 1.5 gives 250, and 1.51 already gives 210.
    EXPECT_EQ(column.panelStage().height(), 250);
    s.vm().setUiScale(1.51);
    widgets::flushPendingUpdates(column);
    EXPECT_EQ(column.panelStage().height(), 210);
}

TEST(StageColumn, CanvasModeOnABookThatIsNotScientificShowsThePanel) {
    ColumnStudio s;
    s.vm().setStageMode(StageDisplayMode::interactiveCanvas);
    StageColumn column(s.ctx);
    widgettest::host(column, {700, 900});
    // The model stays in canvas mode while the column falls back to the panel. The mode buttons
    // follow the model, not the fallback, so neither visible mode is selected and no thumbnail is
    // highlighted.
    EXPECT_EQ(column.shownStage(), StageChoice::panel);
    EXPECT_FALSE(button(column, "stage.mode.interactiveCanvas")->isVisible());
    EXPECT_FALSE(button(column, "stage.mode.comicStrip")->isSelected());
    EXPECT_FALSE(button(column, "stage.mode.videoLoop")->isSelected());
    EXPECT_FALSE(highlighted(column, "cast-p1"));
    EXPECT_FALSE(highlighted(column, "cast-p2"));
    EXPECT_DOUBLE_EQ(column.panelStage().zoom(), 1.0);
    // A tap ends the fallback: it moves the model to the comic strip, and the highlight appears
    // once the column has caught up.
    thumbnail(column, "cast-p2")->click();
    widgets::flushPendingUpdates(column);
    EXPECT_EQ(s.vm().stageMode(), StageDisplayMode::comicStrip);
    EXPECT_TRUE(highlighted(column, "cast-p2"));
}

TEST(StageColumn, ThumbnailTapsOnAScientificBook) {
    ColumnStudio s;
    s.vm().selectBook(std::string("sci"));
    StageColumn column(s.ctx);
    widgettest::host(column, {700, 1100});
    // Selecting this book switched the model to the canvas without a call to set the mode. The
    // later checks rest on that, hence the assertion.
    ASSERT_EQ(s.vm().stageMode(), StageDisplayMode::interactiveCanvas);
    EXPECT_EQ(column.shownStage(), StageChoice::canvas);
    EXPECT_TRUE(button(column, "stage.mode.interactiveCanvas")->isSelected());
    EXPECT_EQ(button(column, "stage.mode.interactiveCanvas")->text(), "Canvas");
    struct Case {
        StageDisplayMode before;
        const char* tap;
        StageDisplayMode after;
        std::int64_t panel;
    };
    // A tap leaves the canvas for the comic strip but keeps either panel mode. The cases share one
    // column and select panels 3, 2 and 4 in turn, so each tap after the first must move the
    // selection.
    const Case cases[] = {
        {StageDisplayMode::interactiveCanvas, "sci-p3", StageDisplayMode::comicStrip, 3},
        {StageDisplayMode::videoLoop, "sci-p2", StageDisplayMode::videoLoop, 2},
        {StageDisplayMode::comicStrip, "sci-p4", StageDisplayMode::comicStrip, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tap);
        // Sets the starting mode anew, because the previous case leaves its own mode behind: the
        // first ends in the comic strip and the second must begin in the video loop.
        s.vm().setStageMode(c.before);
        widgets::flushPendingUpdates(column);
        thumbnail(column, c.tap)->click();
        widgets::flushPendingUpdates(column);
        EXPECT_EQ(s.vm().stageMode(), c.after);
        EXPECT_EQ(s.vm().selectedPanelIndex(), c.panel);
        EXPECT_EQ(column.shownStage(), StageChoice::panel);
        EXPECT_TRUE(highlighted(column, c.tap));
    }
}

TEST(StageColumn, RecapReplacesItsTextAndTheCloseRemovesIt) {
    ColumnStudio s;
    StageColumn column(s.ctx);
    widgettest::host(column, {700, 1100});
    // The banner widget exists before any recap and is merely hidden, so this pointer can be kept
    // through the whole test.
    auto* banner = column.findChild<QWidget*>("stage.recapBanner");
    EXPECT_FALSE(banner->isVisible());
    button(column, "stage.recap")->click();
    widgets::flushPendingUpdates(column);
    ASSERT_TRUE(banner->isVisible());
    auto* text = column.findChild<widgets::WrapLabel*>("stage.recapBanner.text");
    EXPECT_EQ(text->text().toStdString(), *s.vm().recapBannerText());
    // A marker text that the second press must overwrite. Without it, a press that did nothing
    // would go unnoticed if both recaps read the same.
    s.vm().setRecapBannerText("old");
    button(column, "stage.recap")->click();
    widgets::flushPendingUpdates(column);
    EXPECT_NE(text->text(), "old");
    // Comparing the whole list proves that two presses gave exactly two page turns and no other
    // cue.
    EXPECT_EQ(s.studio.theater->foley.cues, std::vector<FoleyCue>(2, FoleyCue::pageTurn));
    // An existing banner keeps its language; the next press uses the new one.
    s.vm().toggleLanguage();
    widgets::flushPendingUpdates(column);
    EXPECT_EQ(text->text().toStdString(), *s.vm().recapBannerText());
    EXPECT_EQ(button(column, "stage.recap")->text(), "10s Recap");
    // The close has an accessible name but no hover help, which no text asks for.
    EXPECT_TRUE(button(column, "stage.recapBanner.close")->toolTip().isEmpty());
    EXPECT_EQ(button(column, "stage.recapBanner.close")->accessibleName(), "Close");
    button(column, "stage.recapBanner.close")->click();
    widgets::flushPendingUpdates(column);
    EXPECT_FALSE(banner->isVisible());
}

TEST(StageColumn, NewTakeAddsOrReplacesTheFourthThumbnail) {
    struct Case {
        const char* book;
        int before;
        int after;
    };
    // A book with 2 panels grows to 3, while one with 4 stays at 4 because the new take replaces
    // the last. Each case builds its own studio, so no take carries over.
    for (const Case c : {Case{"cast", 2, 3}, Case{"sci", 4, 4}}) {
        SCOPED_TRACE(c.book);
        ColumnStudio s;
        s.vm().selectBook(std::string(c.book));
        StageColumn column(s.ctx);
        widgettest::host(column, {700, 1100});
        EXPECT_EQ(column.thumbnailCount(), c.before);
        button(column, "stage.newTake")->click();
        widgets::flushPendingUpdates(column);
        EXPECT_EQ(column.thumbnailCount(), c.after);
        // Read after the click, since the new take's id is known just from the model. In both
        // cases it is the last panel.
        const std::string newest = s.vm().currentBook()->panels.back().id;
        EXPECT_TRUE(thumbnail(column, newest.c_str())->property("highlighted").toBool());
        EXPECT_EQ(s.vm().stageMode(), StageDisplayMode::comicStrip);
        EXPECT_TRUE(column.findChild<QWidget*>("stage.newTakeNote")->isVisible());
    }
}

// In the shown window the strip keeps showing every panel of the selected book, whichever
// book was shown before, and a new take's thumbnail arrives in it highlighted.
TEST(StageColumn, ThumbnailStripFollowsTabSwitchesAndANewTake) {
    widgettest::application();
    Studio::Options options;
    options.seedClassics = true;
    Studio studio(options);
    windowtest::HostedView window(studio, {1440, 900});
    // Flushes first, then compares the strip with the model panel by panel. A failed ASSERT in
    // here leaves the lambda but not the test, so the later steps still run.
    auto expectWholeStrip = [&](const char* step) {
        SCOPED_TRACE(step);
        window.flush();
        const std::vector<VisualPanelItem> panels = studio.vm->currentBook()->panels;
        ASSERT_FALSE(panels.empty());
        EXPECT_EQ(window.view.findChild<StageColumn*>()->thumbnailCount(),
                  static_cast<int>(panels.size()));
        for (const VisualPanelItem& panel : panels) {
            QAbstractButton* shown = thumbnail(window.view, panel.id.c_str());
            ASSERT_NE(shown, nullptr) << panel.id;
            EXPECT_TRUE(windowtest::shownWhole(window.view, *shown)) << panel.id;
            // Compares both ways: the selected panel must be highlighted and the others must not
            // be.
            EXPECT_EQ(shown->property("highlighted").toBool(),
                      panel.index == studio.vm->selectedPanelIndex())
                << panel.id;
        }
    };
    expectWholeStrip("start");
    studio.vm->selectBook(std::string(BundledClassicsCatalog::relativityBookId));
    studio.vm->setStageMode(StageDisplayMode::comicStrip);
    expectWholeStrip("relativity");
    studio.vm->selectBook(std::string(BundledClassicsCatalog::sherlockBookId));
    expectWholeStrip("sherlock");
    const std::size_t before = studio.vm->currentBook()->panels.size();
    button(window.view, "stage.newTake")->click();
    expectWholeStrip("new take");
    EXPECT_EQ(studio.vm->currentBook()->panels.size(), before + 1);
    EXPECT_EQ(studio.vm->selectedPanelIndex(), studio.vm->currentBook()->panels.back().index);
}

// A column too low for its cards at 200 % scrolls as a whole, never inside a squeezed
// card, and opens at its foot: the question field and the history in view. Once the
// reader scrolls up, a card that grows leaves the view where the reader put it.
TEST(StageColumn, LowColumnScrollsAsAWholeFromItsFoot) {
    widgettest::application();
    Studio::Options options;
    options.seedClassics = true;
    Studio studio(options);
    // Set before the window exists, so the opening scroll position is worked out at 200 %.
    studio.vm->setUiScale(2.0);
    windowtest::HostedView window(studio, {1440, 900});
    auto* scroll = window.view.findChild<QScrollArea*>("stageColumn.scroll");
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    // Makes sure there is something to scroll. With a maximum of 0 the next check would hold
    // trivially, as 0 equals 0.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(window.view.findChild<StageColumn*>()->stageGive(), 0) << "a stage gives way "
                                                                        "only to fit the column";
    auto* history = window.view.findChild<QWidget*>("dialogue.history");
    EXPECT_GE(history->height(), 220);
    EXPECT_TRUE(windowtest::shownWhole(window.view, *history));
    for (const char* name : {"dialogue.mic", "dialogue.question", "dialogue.send"})
        EXPECT_TRUE(windowtest::shownWhole(window.view, *window.view.findChild<QWidget*>(name)))
            << name;
    // A maximum of 0 means that the inner area shows its full content, so no card has been
    // squeezed into scrolling by itself.
    for (QScrollArea* inner :
         window.view.findChild<QWidget*>("stage.card")->findChildren<QScrollArea*>())
        EXPECT_EQ(inner->verticalScrollBar()->maximum(), 0) << inner->objectName().toStdString();

    // Leaves the foot before the banner makes the content taller. The bar must then stay at 0 and
    // not follow the new maximum.
    bar->setValue(0);
    studio.vm->triggerTenSecondRecap();
    window.flush();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(windowtest::shownWhole(window.view, *button(window.view, "stage.recap")));
    EXPECT_TRUE(
        windowtest::shownWhole(window.view, *window.view.findChild<QWidget*>("stage.recapBanner")));
}

TEST(StageColumn, FreshVideoLoopStageIsFinalAndAChangeAnimates) {
    ColumnStudio s;
    s.vm().setStageMode(StageDisplayMode::videoLoop);
    StageColumn column(s.ctx);
    widgettest::host(column, {700, 1000});
    PanelStage& stage = column.panelStage();
    // The mode was set before the column was built, so the stage starts at its end zoom of 1.06
    // with no animation running.
    EXPECT_DOUBLE_EQ(stage.zoom(), 1.06);
    EXPECT_FALSE(stage.isZooming());
    EXPECT_EQ(stage.content().loopLabel, "Clip Loop · Foto Ancla");
    EXPECT_EQ(stage.content().caption, "Movimiento uno");  // the active beat's panel
    const QImage image = stage.grab().toImage();
    // Samples the left edge at half height, where the frame colour shows clear of the corners.
    EXPECT_TRUE(widgettest::near(image.pixelColor(0, stage.height() / 2),
                                 qcolour(ZorvPalette::dramaticGold()), 40));

    s.vm().setStageMode(StageDisplayMode::comicStrip);
    widgets::flushPendingUpdates(column);
    // Must be read soon after the change, while the zoom is still running.
    EXPECT_TRUE(stage.isZooming());
    EXPECT_TRUE(stage.content().loopLabel.isEmpty());
    EXPECT_EQ(stage.content().caption, "Leyenda uno");
    widgets::flushPendingUpdates(column);
    EXPECT_TRUE(widgettest::near(stage.grab().toImage().pixelColor(0, stage.height() / 2),
                                 qcolour(ZorvPalette::border()), 12));
}

TEST(StageColumn, PanelPictureFillsTheStageAndTheThumbnail) {
    studiotest::TempHome media;
    // Four times as wide as high, to tell filling from fitting. Fitted into a stage 700 wide and
    // 250 high, it would be 175 high and leave about 37 rows bare at the top, so a sample at row
    // 20 would miss the red.
    QImage red(400, 100, QImage::Format_RGB32);
    red.fill(QColor(220, 30, 30));
    ASSERT_TRUE(red.save(QString::fromStdString((media.path() / "red-panel.png").string())));
    // The root is shared by the whole process and is reset on the last line. Checks in between use
    // EXPECT, because a failed ASSERT would return before the reset.
    ZorvMediaLoader::setResourceRoot(media.path());
    Studio::Options options;
    options.fill = [](ZorvaneIndex& index) {
        BookRecord book = makeBook("pic", 2, 1);
        book.panels = {VisualPanelItem{.id = "pic-p1",
                                       .index = 1,
                                       .titleES = "Uno",
                                       .titleEN = "One",
                                       .assetName = "red-panel",
                                       .pageStart = 1,
                                       .pageEnd = 2}};
        index.upsert(book, {makeBeat("pic", 0, 1)});
    };
    // Qt needs its application object before the first widget is created.
    widgettest::application();
    Studio studio(options);
    RegionContext ctx{*studio.vm};
    StageColumn column(ctx);
    widgettest::host(column, {700, 1000});
    const QImage stage = column.panelStage().grab().toImage();
    // Aspect-filled: the 4:1 picture covers the whole box, even its top corners' inside.
    EXPECT_TRUE(widgettest::near(stage.pixelColor(stage.width() / 2, 20), QColor(220, 30, 30), 6));
    EXPECT_TRUE(widgettest::near(stage.pixelColor(30, 30), QColor(220, 30, 30), 6));
    const QImage thumb = thumbnail(column, "pic-p1")->grab().toImage();
    // One matching pixel inside this rectangle is enough, so the thumbnail may draw other things
    // over the picture.
    EXPECT_TRUE(anyPixelNear(thumb, QRect(6, 6, 58, 34), QColor(220, 30, 30)));
    ZorvMediaLoader::setResourceRoot(std::nullopt);
}

TEST(StageColumn, LanguageAndControlRowWidth) {
    ColumnStudio s;
    s.vm().selectBook(std::string("sci"));
    StageColumn column(s.ctx);
    widgettest::host(column, {900, 1100});
    EXPECT_TRUE(column.isControlRowWide());
    EXPECT_EQ(button(column, "stage.mode.comicStrip")->text(), "Tira de Viñetas (1..4)");
    s.vm().toggleLanguage();
    widgets::flushPendingUpdates(column);
    EXPECT_EQ(button(column, "stage.mode.comicStrip")->text(), "Panel Strip (1..4)");
    EXPECT_EQ(button(column, "stage.mode.videoLoop")->text(), "Video Clip (Loop)");
    EXPECT_EQ(button(column, "stage.mode.interactiveCanvas")->text(), "Canvas");
    EXPECT_EQ(button(column, "stage.newTake")->text(), "New Take (MCP)");
    EXPECT_EQ(thumbnail(column, "sci-p1")->text(), "Take 1");

    // Hosts the same column again at less than half the width, which must break the control row in
    // two.
    widgettest::host(column, {420, 1100});
    EXPECT_FALSE(column.isControlRowWide());
    // Both positions are mapped into the column, since each button's own position is relative to
    // its parent. The recap button must end up below the mode buttons.
    EXPECT_GT(button(column, "stage.recap")->mapTo(&column, QPoint()).y(),
              button(column, "stage.mode.comicStrip")->mapTo(&column, QPoint()).y());
}

}  // namespace
}  // namespace zorv::windows
