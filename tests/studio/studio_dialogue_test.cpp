/*
 * Drives the view model's questions, recap and microphone through a Studio, whose theater and
 * voice record what they are asked to do. Input goes in through the view model's public calls, and
 * the checks read its history, field and banner together with those records. Expected recap and
 * answer texts come from the view model's own dialogue engine, so these tests pin which text is
 * shown, not its wording.
 */
#include <gtest/gtest.h>

#include "studio_test_support.h"
#include "support/text_rows_read.h"

namespace zorv::studiotest {
namespace {

// With the classics seeded a book is current from the start; a Studio with default options has
// none, which the missing-book case relies on.
Studio::Options classics() {
    Studio::Options options;
    options.seedClassics = true;
    return options;
}

// The newest entry is at index 0, its text is trimmed, and each entry carries the mode that was
// set when it was asked.
TEST(Questions, AnswerGoesFirstAndTheFieldIsCleared) {
    Studio studio(classics());
    ZorvaneViewModel& vm = *studio.vm;
    vm.setQuestionInput("  ¿Quién es Watson?\n");
    vm.submitQuestion();
    ASSERT_EQ(vm.dialogueHistory().size(), 1u);
    EXPECT_EQ(vm.dialogueHistory()[0].question, "¿Quién es Watson?");
    EXPECT_EQ(vm.dialogueHistory()[0].mode, DialogueMode::protagonistSpoilerSafe);
    EXPECT_EQ(vm.questionInput(), "");

    // The draft is there only to be cleared: it must vanish although the submitted text is another
    // one.
    vm.setQuestionInput("borrador");
    vm.setDialogueMode(DialogueMode::deepAuthorCollection);
    vm.submitQuestion("¿Dónde ocurre?");  // an explicit text also clears the field
    EXPECT_EQ(vm.dialogueHistory()[0].question, "¿Dónde ocurre?");
    EXPECT_EQ(vm.dialogueHistory()[0].mode, DialogueMode::deepAuthorCollection);
    EXPECT_EQ(vm.questionInput(), "");
}

// A refused question leaves the field exactly as typed, whitespace included, so nothing the reader
// wrote is lost.
TEST(Questions, BlankQuestionsAndAMissingBookDoNothing) {
    Studio studio(classics());
    ZorvaneViewModel& vm = *studio.vm;
    vm.setQuestionInput(" \n\t ");
    vm.submitQuestion();
    vm.submitQuestion("\n");
    EXPECT_TRUE(vm.dialogueHistory().empty());
    EXPECT_EQ(vm.questionInput(), " \n\t ");

    // Without a book the recap must stay silent as well: no banner and no page-turn cue.
    Studio empty;
    empty.vm->setQuestionInput("¿Algo?");
    empty.vm->submitQuestion();
    empty.vm->triggerTenSecondRecap();
    EXPECT_TRUE(empty.vm->dialogueHistory().empty());
    EXPECT_EQ(empty.vm->questionInput(), "¿Algo?");
    EXPECT_FALSE(empty.vm->recapBannerText());
    EXPECT_TRUE(empty.theater->foley.cues.empty());
}

// Thirteen questions against a limit of twelve: "pregunta 1" drops off the end, leaving 13 at the
// front and 2 at the back.
TEST(Questions, HistoryKeepsTheTwelveNewest) {
    Studio studio(classics());
    ZorvaneViewModel& vm = *studio.vm;
    for (int i = 1; i <= 13; ++i) vm.submitQuestion("pregunta " + std::to_string(i));
    ASSERT_EQ(vm.dialogueHistory().size(), 12u);
    EXPECT_EQ(vm.dialogueHistory().front().question, "pregunta 13");
    EXPECT_EQ(vm.dialogueHistory().back().question, "pregunta 2");
}

TEST(Recap, ShowsTheSpoilerSafeRecapAndTurnsThePage) {
    Studio studio(classics());
    ZorvaneViewModel& vm = *studio.vm;
    vm.triggerTenSecondRecap();
    EXPECT_EQ(vm.recapBannerText(), vm.dialogueEngine().tenSecondSpoilerSafeRecap(
                                        *vm.currentBook(), AppLanguage::spanish));
    EXPECT_EQ(studio.theater->foley.cues, std::vector<FoleyCue>{FoleyCue::pageTurn});
    EXPECT_EQ(vm.lastFoleyFeedback(), "");
}

// The shown book's beats are at hand: the recap and an answer without a match tell its
// last beats without reading any beat's text again; the shown list of another book is
// never taken for the selected one's.
TEST(Recap, TheShownBookIsNotReadAgain) {
    Studio studio(classics());
    ZorvaneViewModel& vm = *studio.vm;
    // Counting starts after the Studio has loaded its book, so that loading is not included.
    testing_support::TextRowsRead rows(vm.index());
    vm.triggerTenSecondRecap();
    vm.submitQuestion("zafiro");
    EXPECT_EQ(rows.take(), 0);
    // The expected texts are worked out after the count was taken, so whatever the engine reads
    // for them cannot spoil it.
    EXPECT_EQ(vm.recapBannerText(), vm.dialogueEngine().tenSecondSpoilerSafeRecap(
                                        *vm.currentBook(), AppLanguage::spanish));
    EXPECT_EQ(vm.dialogueHistory()[0].answer,
              vm.dialogueEngine()
                  .answer("zafiro", *vm.currentBook(), DialogueMode::protagonistSpoilerSafe,
                          AppLanguage::spanish)
                  .answer);
    // A list set by hand is not the book's as stored: the index is read.
    vm.setCurrentBeats({});
    // Discards what was read since the first count, leaving only the next recap to be measured.
    rows.take();
    vm.triggerTenSecondRecap();
    EXPECT_GT(rows.take(), 0);
}

// Listening is decided before permission: the first case stops although it is authorized. Only the
// undetermined state opens the sheet, and it makes no call to the voice; a denied or restricted
// one still sends the request.
TEST(Voice, MicrophoneFollowsPermissionAndListeningState) {
    struct Case {
        const char* name;
        bool listening;
        MicrophonePermissionStatus permission;
        std::vector<std::string> calls;
        bool sheet;
    };
    const Case cases[] = {
        {"listening: stop and transcribe",
         true,
         MicrophonePermissionStatus::authorized,
         {"stop"},
         false},
        {"undetermined: explain first", false, MicrophonePermissionStatus::notDetermined, {}, true},
        {"authorized: listen", false, MicrophonePermissionStatus::authorized, {"request"}, false},
        {"denied: the engine reports it",
         false,
         MicrophonePermissionStatus::denied,
         {"request"},
         false},
        {"restricted", false, MicrophonePermissionStatus::restricted, {"request"}, false},
    };
    for (const Case& c : cases) {
        // A new Studio for each case, because the recorded calls add up.
        Studio studio(classics());
        studio.voice->listening = c.listening;
        studio.voice->permission = c.permission;
        studio.vm->toggleVoiceMicrophone();
        EXPECT_EQ(studio.voice->calls, c.calls) << c.name;
        EXPECT_EQ(studio.vm->showMicPermissionSheet(), c.sheet) << c.name;
    }
}

TEST(Voice, ConfirmingTheSheetListensAndATranscriptBecomesAQuestion) {
    Studio studio(classics());
    ZorvaneViewModel& vm = *studio.vm;
    vm.toggleVoiceMicrophone();
    ASSERT_TRUE(vm.showMicPermissionSheet());
    vm.confirmMicrophonePermissionAndListen();
    EXPECT_FALSE(vm.showMicPermissionSheet());
    EXPECT_EQ(studio.voice->calls, std::vector<std::string>{"request"});

    // The listening state is set by hand, so this second toggle takes the stop path, which hands
    // over the completion used below.
    studio.voice->listening = true;
    vm.toggleVoiceMicrophone();
    ASSERT_TRUE(studio.voice->completion);
    studio.voice->completion("   ");  // empty after trimming: nothing
    EXPECT_TRUE(vm.dialogueHistory().empty());
    studio.voice->completion(" ¿Qué hora es? ");
    ASSERT_EQ(vm.dialogueHistory().size(), 1u);
    EXPECT_EQ(vm.dialogueHistory()[0].question, "¿Qué hora es?");

    // Keeps a copy of the callback to call once the view model is destroyed; from the reset on,
    // the reference vm dangles and must not be used.
    IVoiceEar::Completion late = studio.voice->completion;
    studio.vm.reset();
    late("¿Sigues ahí?");  // the view model is gone: harmless
}

}  // namespace
}  // namespace zorv::studiotest
