/*
 * Drives the sound controls with button clicks and view-model setters, then reads the outcome from
 * two places: the widgets' texts, symbols and geometry, and the lists kept by the fixture's
 * theater object. A widget has to be hosted at a size before its geometry means anything. After a
 * state change the pending updates are flushed before a text or symbol is read, while the recorded
 * lists are read straight after a click.
 */
#include "sound_controls.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <clocale>
#include <string>

#include "column_test_support.h"
#include "relativity_canvas.h"
#include "studio_button.h"

namespace zorv::windows {
namespace {

using namespace columntest;

// The search goes through nested children and matches both object name and type. Callers
// dereference the result unchecked, so the name must belong to an existing StudioButton.
widgets::StudioButton* button(QWidget& root, const QString& name) {
    return root.findChild<widgets::StudioButton*>(name);
}

TEST(SoundControls, TheaterRowIsWideOrNarrowByWidth) {
    ColumnStudio s;
    SoundControls controls(s.ctx);
    widgettest::host(controls, {900, 300});
    EXPECT_TRUE(controls.isTheaterRowWide());
    auto* theater = button(controls, "soundControls.theater");
    auto* ambient = button(controls, "soundControls.ambient");
    auto* autoFoley = button(controls, "soundControls.autoFoley");
    // QRect::center() works in whole pixels, so two buttons of different heights centred on one
    // line may report centres a pixel apart.
    EXPECT_LE(std::abs(theater->geometry().center().y() - ambient->geometry().center().y()), 1);

    // Hosting the same widget again shows that a live resize rearranges the row, not just the
    // first layout.
    widgettest::host(controls, {320, 400});
    EXPECT_FALSE(controls.isTheaterRowWide());
    // bottom() is the last pixel row inside the button, so a greater top means no overlap.
    EXPECT_GT(ambient->geometry().top(), theater->geometry().bottom());
    EXPECT_EQ(ambient->geometry().top(), autoFoley->geometry().top());
}

TEST(SoundControls, TheaterStaysStoppedWithoutBeatsToPlay) {
    ColumnStudio s;
    SoundControls controls(s.ctx);
    widgettest::host(controls, {900, 300});
    auto* theater = button(controls, "soundControls.theater");
    s.vm().setSelectedCastFilter("Nobody");  // no beats after the filter
    theater->click();
    widgets::flushPendingUpdates(controls);
    EXPECT_TRUE(s.studio.theater->starts.empty());
    EXPECT_EQ(theater->symbol(), "play.fill");
    EXPECT_EQ(theater->text(), "Teatro Multi-Voz + Ambiente");

    s.vm().selectBook(std::nullopt);
    theater->click();
    EXPECT_TRUE(s.studio.theater->starts.empty());

    s.vm().selectBook(std::string("cast"));
    theater->click();
    s.vm().setIsTheaterPlaying(true);  // the engine's echo
    widgets::flushPendingUpdates(controls);
    // The count covers the whole test: one start here also proves that the two earlier clicks
    // added none.
    EXPECT_EQ(s.studio.theater->starts.size(), 1u);
    EXPECT_EQ(theater->symbol(), "stop.fill");
    EXPECT_EQ(theater->text(), "Detener Teatro");
}

TEST(SoundControls, SoundscapeChipWhileAmbienceIsOffOnlyMovesTheHighlight) {
    ColumnStudio s;
    SoundControls controls(s.ctx);
    widgettest::host(controls, {900, 300});
    button(controls, "soundControls.ambient")->click();  // off
    widgets::flushPendingUpdates(controls);
    EXPECT_EQ(button(controls, "soundControls.ambient")->text(), "Ambiente: OFF");
    EXPECT_EQ(button(controls, "soundControls.ambient")->symbol(), "speaker.slash.fill");
    // Taken after switching off, so calls made by the start-up or by the switch itself do not
    // disturb the comparison.
    const std::size_t ambientCalls = s.studio.theater->foley.ambient.size();
    auto* observatory = button(controls, "soundControls.soundscape.cosmic_observatory");
    observatory->click();
    widgets::flushPendingUpdates(controls);
    EXPECT_TRUE(observatory->isSelected());
    EXPECT_FALSE(button(controls, "soundControls.soundscape.night_rain")->isSelected());
    EXPECT_EQ(s.studio.theater->foley.ambient.size(), ambientCalls);

    button(controls, "soundControls.ambient")->click();  // on again: plays the choice
    ASSERT_FALSE(s.studio.theater->settings.empty());
    // The soundscape picked while ambience was off turns up here, so the chip stored the choice
    // even though it made no ambient call.
    EXPECT_EQ(s.studio.theater->settings.back(),
              std::make_tuple(true, AmbientSoundscape::cosmicObservatory, true));
}

// Under a Spanish C locale the feedback and the simulator's texts keep their point.
TEST(SoundControls, FeedbackAndSimulatorKeepADecimalPointUnderASpanishLocale) {
    // Copied into a string because a later setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale returns null and leaves the locale as it was, so skipping here needs no
    // restore.
    if (!std::setlocale(LC_ALL, "es_ES.UTF-8"))
        GTEST_SKIP()
            << "locale es_ES.UTF-8 not generated (localedef -i es_ES -f UTF-8 es_ES.UTF-8)";
    ColumnStudio s;
    SoundControls controls(s.ctx);
    RelativityCanvasView canvas(s.ctx);
    widgettest::host(controls, {900, 300});
    widgettest::host(canvas, {600, 400});
    button(controls, "soundControls.pad.mechanical_clock")->click();
    widgets::flushPendingUpdates(controls);
    auto* feedback = controls.findChild<QLabel*>("soundControls.feedback");
    // Spanish uses a decimal comma, so formatting that follows the C locale would give "3,1 ms".
    EXPECT_EQ(feedback->text(), "Reloj · 3.1 ms");
    EXPECT_TRUE(feedback->isVisible());
    EXPECT_EQ(canvas.readout(), "γ = 1.32x · θ = 2.80″");
    EXPECT_EQ(canvas.findChild<QLabel*>("relativityCanvas.mass.caption")->text(),
              "Masa solar: 1.6 M☉");

    s.vm().toggleLanguage();  // the feedback keeps the language it was made in
    widgets::flushPendingUpdates(controls);
    EXPECT_EQ(feedback->text(), "Reloj · 3.1 ms");
    EXPECT_EQ(button(controls, "soundControls.pad.mechanical_clock")->text(), "Clock");
    // The locale belongs to the whole process. The checks above are EXPECTs, which carry on after
    // a failure; an ASSERT would return early and leave later tests in Spanish.
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace zorv::windows
