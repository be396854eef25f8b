#include "script_column.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <utility>

#include "beat_list.h"
#include "column_test_support.h"
#include "windows_test_support.h"

namespace zorv::windows {
namespace {

using namespace columntest;

// `count` beats of one to four lines, four to a page. Their accented words take two
// bytes a letter, so a height guessed from a text's length is too tall.
std::vector<SceneBeat> manyBeats(const std::string& bookId, int count) {
    std::vector<SceneBeat> beats;
    beats.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SceneBeat beat = makeBeat(bookId, i, 1 + i / 4);
        for (int word = 0; word < i % 4 * 12; ++word) beat.textES += " ñáéíóú";
        beats.push_back(std::move(beat));
    }
    return beats;
}

// One paragraph of a word repeated, at least `bytes` long.
std::string paragraphOf(std::size_t bytes) {
    std::string paragraph;
    while (paragraph.size() < bytes) paragraph += "palabra ";
    return paragraph;
}

// The rows the list shows, top to bottom.
std::vector<int> rowsOnScreen(BeatListView& list) {
    std::vector<int> rows;
    const QRect area = list.viewport()->rect();
    const QModelIndex top = list.indexAt(QPoint(area.width() / 2, 0));
    for (int row = top.isValid() ? top.row() : 0; row < list.beatModel().rowCount(); ++row) {
        const QRect rect = list.visualRect(list.beatModel().index(row));
        if (!rect.intersects(area)) break;
        rows.push_back(row);
    }
    return rows;
}

// Chips are found by member id, such as "m-ana", or by "all" for the one that clears the filter.
// findChild() gives null for an unknown id, and the callers use the result directly.
QAbstractButton* chip(QWidget& column, const char* id) {
    return column.findChild<QAbstractButton*>(QString("scriptColumn.cast.") + id);
}

// A row's header band in the column's coordinates.
QRect headerBand(ScriptColumn& column, int row) {
    // The row's rectangle is in viewport coordinates; mapped to the column it matches the pixels
    // of a column snapshot. The band begins 8 px below the row's top and is at most 28 px high: a
    // tall row at y 100 gives y 108 to 135.
    BeatListView& list = column.beatList();
    const QRect rect = list.visualRect(list.beatModel().index(row));
    const QPoint origin = list.viewport()->mapTo(&column, rect.topLeft());
    return QRect(origin, rect.size())
        .adjusted(0, 8, 0, 0)
        .intersected(QRect(origin.x(), origin.y() + 8, rect.width(), 28));
}

TEST(ScriptColumn, CastChipsToggleTheFilter) {
    ColumnStudio s;
    ScriptColumn column(s.ctx);
    widgettest::host(column, {700, 800});
    struct Case {
        std::optional<std::string> before;
        const char* tap;
        std::optional<std::string> after;
        int rows;
    };
    // The filter holds a name, not a member id. Tapping a chip whose name is already set clears
    // it, which is why "m-ana2" clears "Ana": two members share that name. Without a filter the
    // list has 4 rows, with Luis 1 and with Ana 2.
    const Case cases[] = {
        {std::nullopt, "m-luis", "Luis", 1},
        {"Luis", "m-luis", std::nullopt, 4},
        {"Luis", "m-ana", "Ana", 2},
        {"Ana", "m-ana2", std::nullopt, 4},  // same name: the filter's own chip
        {"Ana", "all", std::nullopt, 4},
        {"Nobody", "all", std::nullopt, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tap));
        // Each case sets its own starting filter, so the rows of the table do not depend on one
        // another. The flush brings the column to that state before the click.
        s.vm().setSelectedCastFilter(c.before);
        widgets::flushPendingUpdates(column);
        chip(column, c.tap)->click();
        widgets::flushPendingUpdates(column);
        EXPECT_EQ(s.vm().selectedCastFilter(), c.after);
        EXPECT_EQ(column.beatList().beatModel().rowCount(), c.rows);
    }
    // A speaker without beats empties the list.
    s.vm().setSelectedCastFilter("Nobody");
    widgets::flushPendingUpdates(column);
    EXPECT_EQ(column.beatList().beatModel().rowCount(), 0);
}

TEST(ScriptColumn, DuplicateNamesAreSelectedTogetherAndTheFirstGivesTheTint) {
    ColumnStudio s;
    ScriptColumn column(s.ctx);
    widgettest::host(column, {700, 800});
    s.vm().setSelectedCastFilter("Ana");
    const QImage image = widgettest::snapshot(column);
    EXPECT_TRUE(chip(column, "m-ana")->property("selected").toBool());
    EXPECT_TRUE(chip(column, "m-ana2")->property("selected").toBool());
    EXPECT_FALSE(chip(column, "m-luis")->property("selected").toBool());
    EXPECT_FALSE(chip(column, "all")->property("selected").toBool());
    ASSERT_EQ(column.beatList().beatModel().rowCount(), 2);
    const QRect band = headerBand(column, 0);
    // Two members answer to this name, so the row must show the first one's colour and nothing
    // near the second's.
    EXPECT_TRUE(anyPixelNear(image, band, QColor("#E11D48")));
    EXPECT_FALSE(anyPixelNear(image, band, QColor("#22D3EE"), 20));
}

TEST(ScriptColumn, UnknownSpeakerIsBlueAndTheActiveRowGold) {
    ColumnStudio s;
    ScriptColumn column(s.ctx);
    widgettest::host(column, {700, 800});
    // The checks below rely on row 1, cast-b1, being the active one, so another starting beat ends
    // the test here.
    ASSERT_EQ(s.vm().activeBeatId(), std::optional<std::string>("cast-b1"));
    const QImage image = widgettest::snapshot(column);
    const QColor gold = qcolour(ZorvPalette::dramaticGold());
    EXPECT_TRUE(anyPixelNear(image, headerBand(column, 2), qcolour(ZorvPalette::primaryBlue())));
    EXPECT_FALSE(anyPixelNear(image, headerBand(column, 2), gold, 10));

    // The active row: a gold dot and name (its own tint is black), on gold 0.13.
    QRect band = headerBand(column, 1);
    EXPECT_TRUE(anyPixelNear(image, QRect(band.left(), band.top(), 30, band.height()), gold));
    EXPECT_TRUE(
        anyPixelNear(image, QRect(band.left() + 30, band.top(), 40, band.height()), gold, 12));
    BeatListView& list = column.beatList();
    const QRect row = list.visualRect(list.beatModel().index(1));
    const QPoint origin = list.viewport()->mapTo(&column, row.topLeft());
    // The row's rectangle includes the spacing under the card. Taking it off gives the card's
    // lower edge, so the sample 5 px below reads the background and the one 6 px above reads the
    // fill.
    const int cardBottom = origin.y() + row.height() - BeatRowDelegate::kRowSpacing;
    const QColor behind = image.pixelColor(origin.x() + row.width() / 2, cardBottom + 5);
    const QColor fill = image.pixelColor(origin.x() + row.width() - 40, cardBottom - 6);
    // The fill is translucent, so the expected colour is gold at 0.13 laid over the background
    // just sampled, not a fixed value.
    EXPECT_TRUE(widgettest::near(fill, blend(gold, 0.13, behind), 4))
        << fill.name().toStdString() << " over " << behind.name().toStdString();
    // An inactive row lies on the card colour.
    const QRect other = list.visualRect(list.beatModel().index(2));
    const QPoint otherOrigin = list.viewport()->mapTo(&column, other.topLeft());
    EXPECT_TRUE(widgettest::near(image.pixelColor(otherOrigin.x() + other.width() - 40,
                                                  otherOrigin.y() + other.height() - 16),
                                 qcolour(ZorvPalette::cardSurface())));
}

TEST(ScriptColumn, PageColourFollowsTheBookmarkAndCuesShowWhenSet) {
    ColumnStudio s;
    ScriptColumn column(s.ctx);
    widgettest::host(column, {700, 800});
    const QImage image = widgettest::snapshot(column);
    BeatListView& list = column.beatList();
    const BeatRowStyle& style = list.rowDelegate().style();
    const bool beyond[] = {false, false, true, true};  // pages 1, 3, 4, 5 against 3
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const BeatRowHeader header = beatRowHeader(list.beatModel().beat(row), style);
        // Row 1 is on page 3, the bookmark's own page, and does not count as beyond it.
        EXPECT_EQ(header.beyondBookmark, beyond[row]);
        EXPECT_EQ(header.cue.has_value(), row == 0);
        const QRect band = headerBand(column, row);
        // A strip 60 px wide that stops about 10 px short of the row's right edge. Emerald has to
        // be found there for pages up to the bookmark and be missing for the later two, so both
        // directions are checked.
        const QRect pageArea(band.right() - 70, band.top(), 60, band.height());
        EXPECT_EQ(anyPixelNear(image, pageArea, qcolour(ZorvPalette::verifiedEmerald()), 12),
                  !beyond[row]);
    }
    EXPECT_EQ(beatRowHeader(list.beatModel().beat(0), style).cueSymbol, "clock.fill");
}

TEST(ScriptColumn, LanguageSwitchChangesTextsButNotNames) {
    ColumnStudio s;
    ScriptColumn column(s.ctx);
    widgettest::host(column, {700, 800});
    BeatListView& list = column.beatList();
    BeatRowHeader header = beatRowHeader(list.beatModel().beat(0), list.rowDelegate().style());
    EXPECT_EQ(header.emotion, "· Asombro");
    EXPECT_EQ(header.cue, QString("Reloj"));
    EXPECT_EQ(header.page, "Pág. 1");
    EXPECT_EQ(chip(column, "all")->text(), "Todo el elenco");

    s.vm().toggleLanguage();
    widgets::flushPendingUpdates(column);
    // The header is a value worked out for one style, so it has to be built again after the
    // switch; the old one would still hold the Spanish texts.
    header = beatRowHeader(list.beatModel().beat(0), list.rowDelegate().style());
    EXPECT_EQ(header.emotion, "· Wonder");
    EXPECT_EQ(header.cue, QString("Clock"));
    EXPECT_EQ(header.page, "Pg. 1");
    EXPECT_EQ(header.speaker, "Ana");
    EXPECT_EQ(chip(column, "all")->text(), "Full Cast");
    EXPECT_EQ(chip(column, "m-luis")->text(), "Luis");
}

TEST(ScriptColumn, ClickingARowSelectsItsBeatAndTheSpringRuns) {
    ColumnStudio s;
    ScriptColumn column(s.ctx);
    widgettest::host(column, {700, 800});
    BeatListView& list = column.beatList();
    const QRect row = list.visualRect(list.beatModel().index(2));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    widgets::flushPendingUpdates(column);
    EXPECT_EQ(s.vm().activeBeatId(), std::optional<std::string>("cast-b2"));
    // Read straight after the flush, while the change is under way: the new row has not reached 1
    // and the old one has not reached 0. A wait before these lines would let the animation finish.
    EXPECT_TRUE(list.isAnimating());
    EXPECT_LT(list.activeness("cast-b2"), 1.0);
    EXPECT_GT(list.activeness("cast-b1"), 0.0);  // the old row returns to its tint, animated
}

// A theater beat moves the active look between two rows, never resets the rows, and
// brings the spoken beat into view.
TEST(BeatList, TheaterBeatRestylesTwoRowsAndScrollsIntoView) {
    widgettest::application();
    Studio::Options options;
    options.fill = [](ZorvaneIndex& index) {
        std::vector<SceneBeat> beats;
        // Four beats to a page: beat 50 is on page 1 + 50 / 4 = 13, and the last one, 59, on page
        // 15.
        for (int i = 0; i < 60; ++i) beats.push_back(makeBeat("long", i, 1 + i / 4));
        index.upsert(makeBook("long", 15, 1), beats);
    };
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    RegionContext ctx{vm};
    BeatListView list(ctx);
    widgettest::host(list, {600, 400});
    EXPECT_FALSE(list.isAnimating());  // a new list shows the final look
    EXPECT_DOUBLE_EQ(list.activeness("long-b0"), 1.0);
    // Connected once the list is already filled, so the count takes in just the resets that
    // playback causes.
    int resets = 0;
    QObject::connect(&list.beatModel(), &QAbstractItemModel::modelAboutToBeReset,
                     [&] { ++resets; });

    vm.toggleTheaterPlayback();
    ASSERT_EQ(studio.theater->starts.size(), 1u);
    // Jumps straight to beat 50, which lies far below the 400 px on view, so the list has to
    // scroll to show it.
    studio.theater->speak(vm.currentBeats()[50]);
    widgets::flushPendingUpdates(list);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(vm.activeBeatId(), std::optional<std::string>("long-b50"));
    EXPECT_TRUE(list.isAnimating());
    EXPECT_LT(list.activeness("long-b50"), 1.0);
    EXPECT_GT(list.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(list.viewport()->rect().intersects(list.visualRect(list.beatModel().index(50))));
    // The bookmark followed the theater to page 13: same ids, no reset either.
    EXPECT_EQ(vm.currentBook()->currentBookmarkPage, 13);
    EXPECT_EQ(resets, 0);
}

// The text layouts a list keeps across refreshes answer only for the language and
// scale they were made with: after each step (and each step back) the list paints
// and measures exactly as a list built afresh in that state.
TEST(BeatList, KeptTextLayoutsMatchAFreshList) {
    widgettest::application();
    Studio::Options options;
    options.fill = [](ZorvaneIndex& index) {
        std::vector<SceneBeat> beats;
        for (int i = 0; i < 12; ++i) beats.push_back(makeBeat("kept", i, 1 + i / 4));
        index.upsert(makeBook("kept", 3, 1), beats);
    };
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    RegionContext ctx{vm};
    BeatListView list(ctx);
    widgettest::host(list, {600, 500});
    // The order matters. The third step returns to the first language at a new scale, the fourth
    // to the exact starting state, and the fifth to the state after the first step. A layout kept
    // from an earlier visit and reused for the wrong language or scale would show up there.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"language", [&vm] { vm.toggleLanguage(); }},
        {"zoom", [&vm] { vm.setUiScale(1.5); }},
        {"language back", [&vm] { vm.toggleLanguage(); }},
        {"zoom back", [&vm] { vm.setUiScale(1.0); }},
        {"language again", [&vm] { vm.toggleLanguage(); }},
        {"zoom again", [&vm] { vm.setUiScale(2.0); }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        widgets::flushPendingUpdates(list);
        // Built after the step and hosted at the same size, so a difference comes from what the
        // older list has kept.
        BeatListView fresh(ctx);
        widgettest::host(fresh, {600, 500});
        ASSERT_EQ(list.beatModel().rowCount(), fresh.beatModel().rowCount());
        for (int row = 0; row < list.beatModel().rowCount(); ++row)
            EXPECT_EQ(list.visualRect(list.beatModel().index(row)).height(),
                      fresh.visualRect(fresh.beatModel().index(row)).height())
                << "row " << row;
        // The heights above cover rows scrolled out of view too; the pictures compare the visible
        // part.
        EXPECT_EQ(widgettest::snapshot(*list.viewport()), widgettest::snapshot(*fresh.viewport()));
    }
}

// A list of 200,000 beats lays out the text of the rows it shows and no others, shares
// the view model's list instead of copying it, and keeps what it shows in place while the
// rows it scrolls onto are measured.
TEST(BeatList, AVeryLongListMeasuresOnlyTheRowsItShows) {
    widgettest::application();
    Studio studio;
    ZorvaneViewModel& vm = *studio.vm;
    vm.setCurrentBeats(manyBeats("big", 200000));
    RegionContext ctx{vm};
    BeatListView list(ctx);
    widgettest::host(list, {600, 400});
    BeatListModel& model = list.beatModel();
    const BeatRowDelegate& rows = list.rowDelegate();
    ASSERT_EQ(model.rowCount(), 200000);
    EXPECT_EQ(&model.beat(0), &vm.currentBeats()[0]);

    auto measuredOnScreen = [&] {
        const std::vector<int> shown = rowsOnScreen(list);
        for (int row : shown) {
            if (list.visualRect(model.index(row)).height() !=
                rows.measuredRowHeight(row, list.viewport()->width()))
                return false;
        }
        return !shown.empty();
    };
    // The rows were measured at the list's first size and again at the hosted one.
    const int firstScreen = static_cast<int>(rowsOnScreen(list).size());
    ASSERT_GT(firstScreen, 0);
    EXPECT_EQ(rowsOnScreen(list).front(), 0);
    EXPECT_TRUE(measuredOnScreen());
    const int measured = rows.measureCount();
    EXPECT_LE(measured, 2 * firstScreen + 4);
    studiotest::pumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(rows.measureCount(), measured) << "nothing is measured at rest";

    // A jump far down shows measured rows there; a step back up moves what is shown by
    // exactly the step, although the rows it uncovers were measured only now.
    QScrollBar* bar = list.verticalScrollBar();
    bar->setValue(bar->maximum() * 4 / 5);
    ASSERT_FALSE(rowsOnScreen(list).empty());
    EXPECT_GT(rowsOnScreen(list).front(), 100000);
    EXPECT_TRUE(measuredOnScreen());
    const int top = rowsOnScreen(list).front();
    const int topY = list.visualRect(model.index(top)).top();
    for (int step = 0; step < 12; ++step) bar->setValue(bar->value() - bar->singleStep());
    EXPECT_LT(rowsOnScreen(list).front(), top - 1);
    EXPECT_EQ(list.visualRect(model.index(top)).top(), topY + 12 * bar->singleStep());
    EXPECT_TRUE(measuredOnScreen());

    // The end shows the last row whole at the bottom, and a click there selects its beat.
    bar->setValue(bar->maximum());
    const QRect last = list.visualRect(model.index(199999));
    EXPECT_EQ(last.bottom() + 1, list.viewport()->height());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, last.center());
    widgets::flushPendingUpdates(list);
    EXPECT_EQ(vm.activeBeatId(), std::optional<std::string>("big-b199999"));
    EXPECT_LE(rows.measureCount(), measured + 4 * firstScreen);
}

// On the same list, a filter whose speaker says every beat shows the same rows at the
// same places: the view gets neither a reset nor a change. One that keeps some of them
// resets the rows, and clearing it again does too.
TEST(BeatList, AFilterThatKeepsEveryBeatChangesNothingShown) {
    widgettest::application();
    std::vector<SceneBeat> beats = manyBeats("one", 6);
    for (SceneBeat& beat : beats) beat.speakerName = "Ana";
    const auto shared = std::make_shared<const std::vector<SceneBeat>>(beats);
    beats[2].speakerName = "Luis";
    const auto mixed = std::make_shared<const std::vector<SceneBeat>>(beats);
    BeatListModel model;
    // As the view model's filtered queue gives the rows.
    auto queue = [](std::shared_ptr<const std::vector<SceneBeat>> list,
                    const std::optional<std::string>& speaker) {
        return speaker ? BeatQueue::spokenBy(std::move(list), *speaker)
                       : BeatQueue(std::move(list));
    };
    model.setBeats(queue(shared, std::nullopt));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    struct Step {
        std::shared_ptr<const std::vector<SceneBeat>> list;
        std::optional<std::string> speaker;
        int rows;
        int resets;
        int changes;
    };
    const Step steps[] = {
        {shared, "Ana", 6, 0, 0},       {shared, std::nullopt, 6, 0, 0}, {shared, "Ana", 6, 0, 0},
        {shared, "Luis", 0, 1, 0},      {shared, "Ana", 6, 2, 0},        {mixed, "Ana", 5, 3, 0},
        {mixed, std::nullopt, 6, 4, 0}, {shared, std::nullopt, 6, 4, 1},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(i);
        model.setBeats(queue(step.list, step.speaker));
        EXPECT_EQ(model.rowCount(), step.rows);
        EXPECT_EQ(resets.count(), step.resets);
        EXPECT_EQ(changes.count(), step.changes);
    }
    EXPECT_EQ(&model.beat(2), &(*shared)[2]);
}

// A paragraph of ten million characters still shows its text: the row lays out its
// beginning only, while the beat keeps its whole text.
TEST(BeatList, AParagraphOfMillionsOfCharactersShowsItsText) {
    widgettest::application();
    Studio studio;
    ZorvaneViewModel& vm = *studio.vm;
    std::vector<SceneBeat> beats = manyBeats("long", 3);
    const std::string paragraph = paragraphOf(10'000'000);
    beats[1].textES = beats[1].textEN = paragraph;
    vm.setCurrentBeats(beats);
    RegionContext ctx{vm};
    BeatListView list(ctx);
    widgettest::host(list, {600, 500});
    const QImage image = widgettest::snapshot(*list.viewport());
    const QRect row = list.visualRect(list.beatModel().index(1));
    ASSERT_LT(row.top(), 300);
    EXPECT_GT(row.height(), 500);
    EXPECT_LT(row.height(), 20000);  // its first 20,000 characters only
    const QRect text(row.left() + 20, row.top() + 50, row.width() - 40, 500 - row.top() - 60);
    EXPECT_TRUE(anyPixelNear(image, text, qcolour(ZorvPalette::textPrimary()), 40));
    EXPECT_EQ(vm.currentBeats()[1].textES.size(), paragraph.size());
}

// The active row grows about its centre; one far taller than the list grows about a
// point near its top instead, so its header stays where the list shows it.
TEST(BeatList, AnActiveRowTallerThanTheListKeepsItsHeaderInView) {
    widgettest::application();
    Studio studio;
    ZorvaneViewModel& vm = *studio.vm;
    std::vector<SceneBeat> beats = manyBeats("long", 2);
    beats[0].textES = paragraphOf(100'000);
    vm.setCurrentBeats(beats);
    vm.setActiveBeatId(beats[0].id);
    RegionContext ctx{vm};
    BeatListView list(ctx);
    widgettest::host(list, {600, 500});
    const QRect row = list.visualRect(list.beatModel().index(0));
    ASSERT_EQ(row.top(), 0);
    ASSERT_GT(row.height(), 4000);
    const QImage image = widgettest::snapshot(*list.viewport());
    // The gold dot and name of the active row's header, in its first 40 pixels.
    EXPECT_TRUE(anyPixelNear(image, QRect(0, 0, 120, 40), qcolour(ZorvPalette::dramaticGold())));
}

TEST(BeatList, ARowLaysOutAtMostItsCharacterLimit) {
    const std::size_t limit = kMaxLaidOutCharacters;
    std::string spaced;
    while (spaced.size() < limit + 1000) spaced += "tren ";
    std::string accented;
    for (std::size_t i = 0; i < limit + 10; ++i) accented += "ñ";
    struct Case {
        const char* what;
        std::string text;
        bool cut;
        std::size_t shownBytes;  // 0: checked below
    };
    const Case cases[] = {
        {"empty", "", false, 0},
        {"at the limit", std::string(limit, 'a'), false, limit},
        {"one past it, no space", std::string(limit + 1, 'a'), true, limit},
        {"characters, not bytes", accented, true, 2 * limit},
        {"words", spaced, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LaidOutPart part = laidOutPart(c.text);
        EXPECT_EQ(part.cut, c.cut);
        EXPECT_EQ(part.shown, std::string_view(c.text).substr(0, part.shown.size()));
        if (c.shownBytes > 0 || c.text.empty()) {
            EXPECT_EQ(part.shown.size(), c.shownBytes);
        }
    }
    const LaidOutPart words = laidOutPart(spaced);
    EXPECT_EQ(spaced[words.shown.size()], ' ');
    EXPECT_LE(words.shown.size(), limit);
    EXPECT_GT(words.shown.size(), limit - 10);
}

// The rows' accessible (and display) text is the beat's text in the window's language.
TEST(BeatList, AccessibleTextFollowsTheLanguage) {
    ColumnStudio s;
    BeatListView list(s.ctx);
    widgettest::host(list, {600, 400});
    const QModelIndex first = list.beatModel().index(0);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(view, nullptr);
    auto cellText = [&] {
        QAccessibleInterface* cell = view->child(0);
        return cell ? cell->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(first.data(Qt::AccessibleTextRole).toString(), "Ana: Texto 0 de cast");
    EXPECT_EQ(cellText(), "Ana: Texto 0 de cast");
    s.vm().toggleLanguage();
    widgets::flushPendingUpdates(list);
    EXPECT_EQ(first.data(Qt::AccessibleTextRole).toString(), "Ana: Text 0 of cast");
    EXPECT_EQ(first.data(Qt::DisplayRole).toString(), "Ana: Text 0 of cast");
    EXPECT_EQ(cellText(), "Ana: Text 0 of cast");
}

// At every zoom the controls card takes its natural height and nothing in it scrolls:
// its chips, pads and cast filter are all in the window. The beat list takes what is left
// under it, and never less than its floor; a window too low for both scrolls the column
// as a whole, the card first.
TEST(ScriptColumn, TheCardKeepsItsNaturalHeightAndTheListTakesTheRest) {
    widgettest::application();
    struct Case {
        double scale;
        QSize window;
        // The first beat a paragraph whose row is many times the window's height.
        bool tallFirstRow = false;
    };
    for (const Case c :
         {Case{1.0, {1440, 900}}, Case{1.75, {1440, 900}}, Case{2.0, {1440, 960}},
          Case{2.0, {1440, 900}}, Case{1.0, {1440, 900}, true}, Case{2.0, {1440, 900}, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.scale << " " << c.window.height() << " " << c.tallFirstRow);
        Studio::Options options;
        options.seedClassics = true;
        Studio studio(options);
        studio.vm->setUiScale(c.scale);
        if (c.tallFirstRow) {
            std::vector<SceneBeat> beats = studio.vm->currentBeats();
            beats.front().textES = paragraphOf(100'000);
            studio.vm->setCurrentBeats(beats);
        }
        windowtest::HostedView window(studio, c.window);
        auto* column = window.view.findChild<ScriptColumn*>();
        ASSERT_NE(column, nullptr);
        auto* card = column->findChild<QWidget*>("scriptColumn.controls");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->height(), column->naturalCardHeight(card->width()));
        EXPECT_TRUE(card->findChildren<QScrollArea*>().isEmpty()) << "nothing scrolls inside";
        const auto controls = card->findChildren<QAbstractButton*>(
            QRegularExpression("^(soundControls\\.(soundscape|pad)|scriptColumn\\.cast)\\."));
        EXPECT_EQ(controls.size(),
                  static_cast<qsizetype>(4 + 6 + 1 + studio.vm->currentBook()->cast.size()));
        for (QAbstractButton* control : controls)
            EXPECT_TRUE(windowtest::shownWhole(window.view, *control))
                << control->objectName().toStdString();

        BeatListView& list = column->beatList();
        const int floor = static_cast<int>(std::lround(110 * c.scale));
        const int rest = column->height() - card->height() - 12;
        EXPECT_EQ(list.height(), std::max(floor, rest));
        auto* scroll = column->findChild<QScrollArea*>("scriptColumn.scroll");
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), std::max(0, floor - rest));
    }
}

// The list asks for room to show its first two rows whole, but a row many times the
// window's height is read by scrolling the list: in the stacked columns the stage then
// follows at most 480 points (at the zoom) of rows below the controls card.
TEST(ScriptColumn, AVeryTallFirstRowAsksForBoundedRoom) {
    widgettest::application();
    for (const double scale : {1.75, 2.0}) {
        SCOPED_TRACE(scale);
        Studio::Options options;
        options.seedClassics = true;
        Studio studio(options);
        studio.vm->setUiScale(scale);
        std::vector<SceneBeat> beats = studio.vm->currentBeats();
        beats.front().textES = paragraphOf(100'000);
        studio.vm->setCurrentBeats(beats);
        windowtest::HostedView window(studio, {1300, 900});
        auto* column = window.view.findChild<ScriptColumn*>();
        ASSERT_NE(column, nullptr);
        auto* card = column->findChild<QWidget*>("scriptColumn.controls");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->height(), column->naturalCardHeight(card->width()));
        BeatListView& list = column->beatList();
        ASSERT_GT(list.visualRect(list.beatModel().index(0)).height(), 2000);
        const int room = static_cast<int>(std::lround(480 * scale)) + 10;  // and the margins
        EXPECT_LE(column->height(), card->height() + 12 + std::max(420, room));
    }
}

}  // namespace
}  // namespace zorv::windows
