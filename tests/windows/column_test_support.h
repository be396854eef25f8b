/*
 * Builds the shared fixture for the column tests: two invented books, a studio opened on the first
 * of them, and helpers that compare rendered pixels with palette colours. fillCastBooks writes the
 * books into an index, castBooks hands that function to the studio's options, and ColumnStudio
 * constructs the studio from them and selects "cast". Tests then change the view model through
 * vm() and pass ctx to the widget they build. The colour helpers keep no state and work on any
 * image.
 */
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include "region_context.h"
#include "studio_test_support.h"
#include "theme/zorv_palette.h"
#include "widget_test_support.h"
#include "zorv_theme_gui.h"

namespace zorv::columntest {

using studiotest::makeBeat;
using studiotest::makeBook;
using studiotest::Studio;

inline QColor qcolour(const ZorvColor& colour) { return gui::toQColor(colour); }

// `over` painted with `colour` at `opacity` (source-over), as the screen shows it.
inline QColor blend(const QColor& colour, double opacity, const QColor& over) {
    // Each channel is rounded to the nearest integer, not cut off: 255 at opacity 0.5 over 0 is
    // 127.5 and gives 128. Cutting off would put expected colours one step too dark.
    auto mix = [&](int a, int b) {
        return static_cast<int>(std::lround(a * opacity + b * (1 - opacity)));
    };
    return QColor(mix(colour.red(), over.red()), mix(colour.green(), over.green()),
                  mix(colour.blue(), over.blue()));
}

// Whether some pixel of `area` is within `tolerance` of `colour`.
inline bool anyPixelNear(const QImage& image, const QRect& area, const QColor& colour,
                         int tolerance = 6) {
    // Clipping keeps pixelColor inside the image. An area wholly outside it becomes an empty
    // rectangle whose bottom lies above its top, so the loops do not run and the answer is false.
    // The bounds use <= because QRect's bottom and right are the last pixels inside.
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (widgettest::near(image.pixelColor(x, y), colour, tolerance)) return true;
        }
    }
    return false;
}

// The book "cast" (6 pages, bookmark 3) with two members named Ana, one with an
// unreadable tint, and a speaker outside the cast; "sci", scientific, with four panels.
inline void fillCastBooks(ZorvaneIndex& index) {
    BookRecord book = makeBook("cast", 6, 3, 1000);
    auto member = [](std::string id, std::string name, std::string tint) {
        CharacterVoiceProfile profile{};
        profile.id = std::move(id);
        profile.name = std::move(name);
        profile.voiceTintHex = std::move(tint);
        return profile;
    };
    // The two members named Ana carry clearly different tints, so a rendered colour tells which of
    // them a lookup by name picked. The tint "zz" exercises the unreadable case.
    book.cast = {member("m-ana", "Ana", "#E11D48"), member("m-ana2", "Ana", "#22D3EE"),
                 member("m-luis", "Luis", "zz")};
    // The page ranges 1 to 2 and 3 to 6 cover the book's six pages without gap or overlap, so each
    // page belongs to exactly one panel. The bookmark on page 3 falls on the first page of the
    // second.
    book.panels = {VisualPanelItem{.id = "cast-p1",
                                   .index = 1,
                                   .titleES = "Uno",
                                   .titleEN = "One",
                                   .captionES = "Leyenda uno",
                                   .captionEN = "Caption one",
                                   .assetName = "missing-image",
                                   .pageStart = 1,
                                   .pageEnd = 2,
                                   .motionCaptionES = "Movimiento uno",
                                   .motionCaptionEN = "Motion one"},
                   VisualPanelItem{.id = "cast-p2",
                                   .index = 2,
                                   .titleES = "Dos",
                                   .titleEN = "Two",
                                   .captionES = "Leyenda dos",
                                   .captionEN = "Caption two",
                                   .assetName = "missing-image",
                                   .pageStart = 3,
                                   .pageEnd = 6,
                                   .motionCaptionES = "Movimiento dos",
                                   .motionCaptionEN = "Motion two"}};
    std::vector<SceneBeat> beats{makeBeat("cast", 0, 1, "Ana"), makeBeat("cast", 1, 3, "Luis"),
                                 makeBeat("cast", 2, 4, "Nadie"), makeBeat("cast", 3, 5, "Ana", 2)};
    // Just the first beat gets this cue and this emotion, so a test can compare a row that was
    // given them with rows that were not.
    beats[0].foleyCue = FoleyCue::mechanicalClock;
    beats[0].emotionES = "Asombro";
    beats[0].emotionEN = "Wonder";
    index.upsert(book, beats);

    BookRecord sci = makeBook("sci", 4, 1, 2000);
    sci.isScientificCanvasEnabled = true;
    // Each panel covers the single page with its own number, and both languages get the same
    // title. Captions are left at their defaults, which makes these panels the sparse counterpart
    // of those in "cast".
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        sci.panels.push_back(VisualPanelItem{.id = "sci-p" + n,
                                             .index = i,
                                             .titleES = "T" + n,
                                             .titleEN = "T" + n,
                                             .assetName = "missing-image",
                                             .pageStart = i,
                                             .pageEnd = i});
    }
    index.upsert(sci, {makeBeat("sci", 0, 1), makeBeat("sci", 1, 2)});
}

inline Studio::Options castBooks() {
    Studio::Options options;
    options.fill = fillCastBooks;
    return options;
}

// A studio over the cast books with "cast" selected and the widget application made.
struct ColumnStudio {
    // The comma expression makes the widget application before the studio is constructed, which a
    // statement in the constructor body would be too late to do. Its own value is dropped and
    // castBooks() is what reaches the studio.
    ColumnStudio() : studio((widgettest::application(), castBooks())), ctx{*studio.vm} {
        studio.vm->selectBook(std::string("cast"));
    }
    ZorvaneViewModel& vm() { return *studio.vm; }
    // Must stay declared before ctx: members are initialised in declaration order, and ctx is
    // built from *studio.vm. Destruction runs the other way, so ctx goes first.
    Studio studio;
    RegionContext ctx;
};

}  // namespace zorv::columntest
