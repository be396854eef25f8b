/*
 * Drives a DialoguePanel offscreen through clicks, keys and its view model, then reads the result
 * back from the widgets and the model. Widgets are looked up by object name, so those names are a
 * contract between the panel and these tests. The panel refreshes after a change, not during it,
 * so tests call flushPendingUpdates, or take a snapshot, which flushes first, before they read it.
 * Most tests use the small Panel fixture; two build a whole window, because the room the panel
 * gets there is what they check.
 */
#include "dialogue_panel.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "column_test_support.h"
#include "laid_out_text.h"
#include "library/bundled_classics_catalog.h"
#include "listening/local_voice_ear_engine.h"
#include "presenter_test_support.h"
#include "stage_column.h"
#include "studio_button.h"
#include "windows_test_support.h"
#include "wrap_label.h"

namespace zorv::windows {
namespace {

using namespace columntest;

// Gives null when no button below `root` has that name. Callers use the result unchecked, so a
// renamed button has to be renamed here too.
widgets::StudioButton* button(QWidget& root, const QString& name) {
    return root.findChild<widgets::StudioButton*>(name);
}

// The suggestion chips share one object name, so all of them are found at once. Their texts are
// copied, and the list stays valid after the panel replaces its chips.
QStringList suggestionTexts(QWidget& root) {
    QStringList texts;
    for (auto* chip : root.findChildren<widgets::StudioButton*>("dialogue.suggestion"))
        texts << chip->text();
    return texts;
}

// The id also names the card the panel makes, "dialogue.card.<id>". Citations are numbered from 0
// in their ids but from page 1, so two of them for "safe" would be safe-c0 on page 1 and safe-c1
// on page 2.
DialogueMessage message(std::string id, std::optional<std::int64_t> bound, bool blocked,
                        int citations) {
    DialogueMessage made{.id = std::move(id),
                         .mode = DialogueMode::protagonistSpoilerSafe,
                         .question = "¿Quién?",
                         .answer = "Nadie.",
                         .citations = {},
                         .spoilerBoundPage = bound,
                         .blockedFutureSpoiler = blocked,
                         .timestamp = {}};
    for (int i = 0; i < citations; ++i) {
        made.citations.push_back(CitationReference{.id = made.id + "-c" + std::to_string(i),
                                                   .bookId = "cast",
                                                   .bookTitle = "Libro",
                                                   .pageIndex = i + 1});
    }
    return made;
}

// The order of the members matters: `panel` is built from `s.ctx`, so `s` must come first, and it
// is then destroyed last.
struct Panel {
    Panel() : panel(s.ctx) { widgettest::host(panel, {640, 700}); }
    ColumnStudio s;
    DialoguePanel panel;
};

TEST(DialoguePanel, EmptyHistoryTextAndSuggestionsFollowTheMode) {
    Panel p;
    // This label is looked up once and read again after the mode changes, so the panel must change
    // its text in place.
    auto* empty = p.panel.findChild<widgets::WrapLabel*>("dialogue.empty");
    EXPECT_TRUE(empty->text().startsWith("Haz una pregunta por voz o texto."));
    const QStringList protagonist = suggestionTexts(p.panel);
    EXPECT_EQ(protagonist.size(), 3);
    button(p.panel, "dialogue.mode.deepAuthor")->click();
    widgets::flushPendingUpdates(p.panel);
    // The click has to reach the model, not just restyle the button.
    EXPECT_EQ(p.s.vm().dialogueMode(), DialogueMode::deepAuthorCollection);
    EXPECT_TRUE(empty->text().startsWith("Modo Autor Profundo activo"));
    EXPECT_NE(suggestionTexts(p.panel), protagonist);
    EXPECT_TRUE(button(p.panel, "dialogue.mode.deepAuthor")->isSelected());
    EXPECT_FALSE(button(p.panel, "dialogue.mode.protagonist")->isSelected());
}

TEST(DialoguePanel, BadgesAndCitations) {
    Panel p;
    // Three kinds of card: stopped at a page and with more citations than are shown, with neither
    // bound nor citations, and bounded but not blocked.
    p.s.vm().setDialogueHistory({message("blocked", 12, true, 6),
                                 message("none", std::nullopt, false, 0),
                                 message("safe", 3, false, 1)});
    const QImage image = widgettest::snapshot(p.panel);
    auto card = [&](const char* id) {
        return p.panel.findChild<QWidget*>(QString("dialogue.card.") + id);
    };
    // findChild also finds hidden widgets, so null means that the badge was not made at all, not
    // merely hidden.
    EXPECT_EQ(card("none")->findChild<QWidget*>("dialogue.card.badge"), nullptr);
    EXPECT_EQ(card("none")->findChild<QWidget*>("dialogue.card.citations"), nullptr);
    auto* badge = card("blocked")->findChild<widgets::StudioButton*>("dialogue.card.badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->symbol(), "hand.raised.fill");
    EXPECT_EQ(badge->text(), "Tope Pág. 12");
    // The badge sits inside a card while the picture is of the panel, so its place is converted to
    // the panel's coordinates.
    const QRect area(badge->mapTo(&p.panel, QPoint()), badge->size());
    EXPECT_TRUE(anyPixelNear(image, area, qcolour(ZorvPalette::verifiedEmerald()), 12));
    const auto chips = card("blocked")->findChildren<widgets::StudioButton*>(
        QRegularExpression("^dialogue\\.card\\.citation\\."));
    // The message has six citations and the card shows the first four.
    ASSERT_EQ(chips.size(), 4);
    EXPECT_EQ(chips[0]->text(), "Libro · Pág. 1");
    EXPECT_EQ(card("safe")->findChild<widgets::StudioButton*>("dialogue.card.badge")->symbol(),
              "checkmark.shield.fill");

    // A language switch changes the prefixes only.
    p.s.vm().toggleLanguage();
    widgets::flushPendingUpdates(p.panel);
    // `badge` and `chips` were taken before the switch, so the cards must be relabelled in place;
    // rebuilding them would leave these pointers dangling. The question and the answer are the
    // reader's data and stay in Spanish.
    EXPECT_EQ(badge->text(), "Cap Pg. 12");
    EXPECT_EQ(chips[0]->text(), "Libro · Pg. 1");
    EXPECT_EQ(card("blocked")->findChild<widgets::WrapLabel*>("dialogue.card.question")->text(),
              "¿Quién?");
    EXPECT_EQ(card("blocked")->findChild<widgets::WrapLabel*>("dialogue.card.answer")->text(),
              "Nadie.");
}

// An answer that tells a beat of millions of characters is laid out as a beat row is,
// cut with "…"; the card keeps the rest out of its layout, so the panel lays out at once.
TEST(DialoguePanel, AHugeAnswerIsLaidOutOnlyInPart) {
    Panel p;
    DialogueMessage huge = message("huge", 3, false, 1);
    // The size is counted in UTF-8 bytes: the phrase has 15 characters but 17 bytes, so the loop
    // ends at about 2.6 million characters, still far beyond what is laid out.
    std::string words;
    while (words.size() < 3'000'000) words += "el andén vacío ";
    huge.answer = "• (Pág. 3) " + words;
    huge.question = words;
    p.s.vm().setDialogueHistory({huge});
    widgets::flushPendingUpdates(p.panel);
    auto* card = p.panel.findChild<QWidget*>("dialogue.card.huge");
    ASSERT_NE(card, nullptr);
    for (const char* part : {"dialogue.card.question", "dialogue.card.answer"}) {
        SCOPED_TRACE(part);
        const QString shown = card->findChild<widgets::WrapLabel*>(part)->text();
        // The one extra character is the "…".
        EXPECT_LE(shown.size(), static_cast<qsizetype>(kMaxLaidOutCharacters) + 1);
        // The cut may fall up to 200 characters short of the limit, but no more, so a text trimmed
        // to almost nothing fails.
        EXPECT_GT(shown.size(), static_cast<qsizetype>(kMaxLaidOutCharacters) - 200);
        EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    }
    // The beginning is what survives, page reference included.
    EXPECT_TRUE(card->findChild<widgets::WrapLabel*>("dialogue.card.answer")
                    ->text()
                    .startsWith("• (Pág. 3) el andén vacío"));
}

TEST(DialoguePanel, SpacesOnlyDisableSendAndReturnKeepsThem) {
    Panel p;
    QLineEdit& field = p.panel.questionField();
    // The spaces reach the model untrimmed; it is the send button that ignores them.
    QTest::keyClicks(&field, "   ");
    widgets::flushPendingUpdates(p.panel);
    EXPECT_EQ(p.s.vm().questionInput(), "   ");
    EXPECT_FALSE(button(p.panel, "dialogue.send")->isEnabled());
    QTest::keyClick(&field, Qt::Key_Return);
    widgets::flushPendingUpdates(p.panel);
    // Return must obey the same rule as the button: nothing is asked, and the field is not emptied
    // either.
    EXPECT_TRUE(p.s.vm().dialogueHistory().empty());
    EXPECT_EQ(field.text(), "   ");
    QTest::keyClicks(&field, "hola");
    widgets::flushPendingUpdates(p.panel);
    EXPECT_TRUE(button(p.panel, "dialogue.send")->isEnabled());
}

TEST(DialoguePanel, SuggestionTapAsksItAndEmptiesTheField) {
    Panel p;
    // Text typed but not sent must not end up in the question: the chip's own text is asked, and
    // the field is emptied.
    QTest::keyClicks(&p.panel.questionField(), "escrito");
    auto chips = p.panel.findChildren<widgets::StudioButton*>("dialogue.suggestion");
    ASSERT_FALSE(chips.empty());
    // Copied before the click, since the refresh may replace the chips.
    const QString asked = chips[0]->text();
    chips[0]->click();
    widgets::flushPendingUpdates(p.panel);
    ASSERT_EQ(p.s.vm().dialogueHistory().size(), 1u);
    EXPECT_EQ(QString::fromStdString(p.s.vm().dialogueHistory()[0].question), asked);
    EXPECT_EQ(p.panel.questionField().text(), "");
    EXPECT_EQ(p.panel.historyCardCount(), 1);
}

TEST(DialoguePanel, ThirteenthQuestionDropsTheOldest) {
    Panel p;
    // The history holds twelve, so the thirteenth question pushes out "Pregunta 1".
    for (int i = 1; i <= 13; ++i) p.s.vm().submitQuestion("Pregunta " + std::to_string(i));
    widgets::flushPendingUpdates(p.panel);
    ASSERT_EQ(p.panel.historyCardCount(), 12);
    const auto cards = p.panel.findChildren<widgets::WrapLabel*>("dialogue.card.question");
    // The order of findChildren is not the order on screen, so the top card is found by the
    // smallest y. The newest question has to be there.
    int topY = INT_MAX;
    QString top;
    for (auto* label : cards) {
        EXPECT_NE(label->text(), "Pregunta 1");
        const int y = label->mapTo(&p.panel, QPoint()).y();
        if (y < topY) {
            topY = y;
            top = label->text();
        }
    }
    EXPECT_EQ(top, "Pregunta 13");
}

// The field is never rebuilt: text, cursor and selection survive a theater beat.
TEST(DialoguePanel, QuestionFieldKeepsItsCursorWhileTheTheaterChangesBeats) {
    Panel p;
    QLineEdit& field = p.panel.questionField();
    QTest::keyClicks(&field, "hola mundo");
    // A widget has the focus only while its window is the active one, and offscreen nothing
    // activates it by itself.
    QApplication::setActiveWindow(&p.panel);
    field.setFocus();
    ASSERT_TRUE(field.hasFocus());
    field.setCursorPosition(4);
    // Five characters from index 2 of "hola mundo" are "la mu". This moves the cursor set just
    // before, so the checks below are on the selection.
    field.setSelection(2, 5);
    QLineEdit* before = &field;
    // Playback, the spoken beat and the language change together before one flush, each a reason
    // for the panel to refresh.
    p.s.vm().toggleTheaterPlayback();
    p.s.studio.theater->speak(p.s.vm().currentBeats()[3]);
    p.s.vm().setLanguage(AppLanguage::english);
    widgets::flushPendingUpdates(p.panel);
    EXPECT_EQ(&p.panel.questionField(), before);
    EXPECT_EQ(field.text(), "hola mundo");
    EXPECT_EQ(field.selectedText(), "la mu");
    EXPECT_EQ(field.selectionStart(), 2);
    // QLineEdit::setText clears the undo history, so undo still being available shows that the
    // refresh did not set the text again, even to the same value.
    EXPECT_TRUE(field.isUndoAvailable());
    EXPECT_TRUE(field.hasFocus());
}

TEST(DialoguePanel, FieldTakesOutsideTextWithoutWritingItBack) {
    Panel p;
    int writes = 0;
    // Counts the announced writes to the model's question, whoever makes them.
    QObject::connect(&p.s.vm(), &ZorvaneViewModel::questionInputWillChange, [&] { ++writes; });
    p.s.vm().setQuestionInput("desde fuera");
    widgets::flushPendingUpdates(p.panel);
    EXPECT_EQ(p.panel.questionField().text(), "desde fuera");
    // The one write is the test's own. QLineEdit emits textEdited for the user's typing but not
    // for setText, which is what keeps the model and the field from answering each other.
    EXPECT_EQ(writes, 1);  // setText is no edit: nothing came back
    QTest::keyClick(&p.panel.questionField(), Qt::Key_X);
    EXPECT_EQ(writes, 2);
    // setText leaves the cursor at the end, so the typed letter is appended.
    EXPECT_EQ(p.s.vm().questionInput(), "desde fuerax");
}

TEST(DialoguePanel, NarrowPanelStacksTheModesProtagonistFirst) {
    Panel p;
    EXPECT_TRUE(p.panel.isModeSwitchWide());
    // Hosts the same panel again at 300 pixels, so the switch must change its arrangement when
    // resized, not just when built.
    widgettest::host(p.panel, {300, 700});
    EXPECT_FALSE(p.panel.isModeSwitchWide());
    EXPECT_LT(button(p.panel, "dialogue.mode.protagonist")->mapTo(&p.panel, QPoint()).y(),
              button(p.panel, "dialogue.mode.deepAuthor")->mapTo(&p.panel, QPoint()).y());
}

// Both mode buttons take equal shares of the wide row, so it fits only when twice the
// wider one does, at the width the column leaves (less its scroll bar when that shows).
TEST(DialoguePanel, ModeSwitchStacksWhereEqualHalvesDoNotFit) {
    widgettest::application();
    struct Case {
        double scale;
        bool wide;
    };
    // Both languages are tried at both scales because the labels differ in length while the
    // outcome must not.
    for (const Case c : {Case{1.0, true}, Case{1.3, false}}) {
        for (AppLanguage lang : {AppLanguage::spanish, AppLanguage::english}) {
            SCOPED_TRACE(testing::Message() << c.scale << " " << static_cast<int>(lang));
            Studio::Options options;
            options.seedClassics = true;
            Studio studio(options);
            studio.vm->setLanguage(lang);
            studio.vm->setUiScale(c.scale);
            // The whole view is hosted, so the panel gets the width its column really leaves it,
            // not one picked by the test.
            windowtest::HostedView window(studio, {1440, 900});
            auto& panel = *window.view.findChild<DialoguePanel*>();
            EXPECT_EQ(panel.isModeSwitchWide(), c.wide);
            for (const char* mode : {"dialogue.mode.protagonist", "dialogue.mode.deepAuthor"}) {
                widgets::StudioButton* shown = button(panel, mode);
                EXPECT_TRUE(QRect(QPoint(), panel.size()).contains(shown->geometry())) << mode;
                // A button narrower than its hint would clip its label, which is how a wrong
                // choice of the wide row would show.
                EXPECT_GE(shown->width(), shown->sizeHint().width()) << mode;
            }
        }
    }
}

// In the first window size (1400×880) at 100 % with the banner up, the history keeps its
// floor and the whole input row stays in the window, with the stage's controls still in
// view above: the simulator's drawing, or the picture under a recap, gives way for it.
TEST(DialoguePanel, HistoryKeepsItsFloorAndTheInputRowStaysInTheWindow) {
    widgettest::application();
    struct Case {
        std::string_view book;
        bool recap;
        StageChoice stage;
        const char* control;
    };
    // One case for each kind of stage, with a control that only that stage's case looks for: the
    // simulator's speed, or the thumbnails under a recap.
    const Case cases[] = {
        {BundledClassicsCatalog::relativityBookId, false, StageChoice::canvas,
         "relativityCanvas.speed"},
        {BundledClassicsCatalog::sherlockBookId, true, StageChoice::panel, "stage.thumbnails"},
    };
    for (const Case& c : cases) {
        for (AppLanguage lang : {AppLanguage::spanish, AppLanguage::english}) {
            SCOPED_TRACE(testing::Message() << c.book << " " << static_cast<int>(lang));
            Studio::Options options;
            options.seedClassics = true;
            Studio studio(options);
            studio.vm->setLanguage(lang);
            studio.vm->selectBook(std::string(c.book));
            // The mode is derived from the expected stage: the canvas needs canvas mode, while the
            // video loop leads to the panel.
            studio.vm->setStageMode(c.stage == StageChoice::canvas
                                        ? StageDisplayMode::interactiveCanvas
                                        : StageDisplayMode::videoLoop);
            if (c.recap) studio.vm->triggerTenSecondRecap();
            // A question is asked first, so the history has a card to show and is not measured
            // empty.
            studio.vm->submitQuestion(studio.vm->currentSuggestedQuestions().front());
            studio.vm->setStatusBanner("Biblioteca lista.");
            PresenterWindow host(studio, QSize(1400, 880));
            QWidget& window = host.window;
            // The floor and the visible controls mean something at this size alone; a window
            // forced larger by its contents would pass too easily.
            ASSERT_EQ(window.size(), QSize(1400, 880));
            // Makes sure the case really reached the stage it names before its heights are judged.
            ASSERT_EQ(window.findChild<StageColumn*>()->shownStage(), c.stage);
            EXPECT_GE(window.findChild<QWidget*>("dialogue.history")->height(), 110);
            for (const char* name : {"dialogue.mic", "dialogue.question", "dialogue.send",
                                     "stage.mode.comicStrip", "stage.newTake", c.control}) {
                auto* shown = window.findChild<QWidget*>(name);
                ASSERT_NE(shown, nullptr) << name;
                EXPECT_TRUE(windowtest::shownWhole(window, *shown)) << name;
            }
        }
    }
}

TEST(DialoguePanel, MicrophoneFollowsTheVoiceEngine) {
    Panel p;
    auto* mic = button(p.panel, "dialogue.mic");
    mic->click();  // permission not decided: only the explanation
    widgets::flushPendingUpdates(p.panel);
    // The first click opens the explanation and starts no listening, so the symbol stays the plain
    // microphone.
    EXPECT_TRUE(p.s.vm().showMicPermissionSheet());
    EXPECT_EQ(mic->symbol(), "mic.fill");
    EXPECT_EQ(mic->toolTip(), "Hablar con micrófono local en tu equipo");
    // The microphone is the panel's only hover help; send has just its accessible name.
    EXPECT_TRUE(button(p.panel, "dialogue.send")->toolTip().isEmpty());
    EXPECT_EQ(button(p.panel, "dialogue.send")->accessibleName(), "Enviar");

    const std::string note = audio::LocalVoiceEarEngine::listeningNote(AppLanguage::spanish);
    // The voice state is published by hand, as the engine would report it, so no microphone is
    // needed and the panel is seen to follow the engine, not its own click.
    p.s.studio.voice->publishListening(true);
    p.s.studio.voice->publishNote(note);
    const QImage image = widgettest::snapshot(p.panel);
    EXPECT_EQ(mic->symbol(), "mic.badge.xmark");
    // Four pixels in from the left edge, at mid-height, the button shows its fill and not the
    // symbol drawn in the middle.
    const QPoint corner = mic->mapTo(&p.panel, QPoint(4, mic->height() / 2));
    EXPECT_TRUE(widgettest::near(image.pixelColor(corner), qcolour(ZorvPalette::alertCrimson())));
    auto* status = p.panel.findChild<QLabel*>("dialogue.voiceStatus");
    // isVisible() is true only if every parent is shown too, which holds because the fixture hosts
    // the panel.
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text().toStdString(), note);

    p.s.studio.voice->publishListening(false);
    p.s.studio.voice->publishNote("");
    widgets::flushPendingUpdates(p.panel);
    EXPECT_EQ(mic->symbol(), "mic.fill");
    EXPECT_FALSE(status->isVisible());
}

}  // namespace
}  // namespace zorv::windows
