// The microphone sheet inside its presenter: stay, Esc, allow, and its fixed width.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "presenter_test_support.h"
#include "sheet_presenter.h"
#include "wrap_label.h"

namespace zorv::windows {
namespace {

using studiotest::Studio;

struct Window : PresenterWindow {
    explicit Window(Studio& studio) : PresenterWindow(studio, QSize(1400, 880)) {}
};

// Toggling the microphone raises the flag at once; the dialog appears with the flush inside
// dialog(). Each way out has to clear the flag in the view model as well as close the dialog.
TEST(MicPermissionSheet, StayWithTextAndEscBothLeaveTheFlagFalseAndTheSheetComesBack) {
    Studio studio(studiotest::threeBooks());
    Window w(studio);
    ZorvaneViewModel& vm = *studio.vm;
    vm.toggleVoiceMicrophone();
    ASSERT_TRUE(vm.showMicPermissionSheet());
    ASSERT_NE(w.dialog(), nullptr);
    EXPECT_EQ(w.window.presenter().openSheet(), Sheet::microphone);
    w.dialog()->findChild<QPushButton*>(QStringLiteral("micSheet.stayWithText"))->click();
    EXPECT_FALSE(vm.showMicPermissionSheet());
    EXPECT_EQ(w.dialog(), nullptr);

    vm.toggleVoiceMicrophone();
    ASSERT_NE(w.dialog(), nullptr);
    QTest::keyClick(w.dialog(), Qt::Key_Escape);
    EXPECT_FALSE(vm.showMicPermissionSheet());
    EXPECT_EQ(w.dialog(), nullptr);
    // The list covers both rounds: neither the button nor Esc led to a call on studio.voice.
    EXPECT_TRUE(studio.voice->calls.empty());
}

TEST(MicPermissionSheet, AllowClosesTheSheetAndAsksTheVoiceEarOnce) {
    Studio studio(studiotest::threeBooks());
    Window w(studio);
    studio.vm->toggleVoiceMicrophone();
    ASSERT_NE(w.dialog(), nullptr);
    w.dialog()->findChild<QPushButton*>(QStringLiteral("micSheet.allow"))->click();
    EXPECT_FALSE(studio.vm->showMicPermissionSheet());
    EXPECT_EQ(w.dialog(), nullptr);
    // Comparing the whole list checks the count as well: a second request would add a second
    // entry.
    EXPECT_EQ(studio.voice->calls, std::vector<std::string>{"request"});
}

TEST(MicPermissionSheet, EnglishTextsWrapInside480AtDoubleSize) {
    Studio studio(studiotest::threeBooks());
    Window w(studio);
    studio.vm->setLanguage(AppLanguage::english);
    studio.vm->toggleVoiceMicrophone();
    SheetDialog* dialog = w.dialog();
    ASSERT_NE(dialog, nullptr);
    auto* explanation =
        dialog->findChild<widgets::WrapLabel*>(QStringLiteral("micSheet.explanation"));
    // Measured at the starting scale, once dialog() has flushed, for comparison with the doubled
    // text below.
    const int before = explanation->height();
    EXPECT_EQ(dialog->width(), 480);
    studio.vm->setUiScale(2.0);
    w.flush();
    EXPECT_EQ(dialog->width(), 480);
    // The width stays at 480, so the larger text needs more lines and the label grows. Its height
    // must equal heightForWidth() for the width it has: less would cut off lines, more would leave
    // a gap.
    EXPECT_GT(explanation->height(), before);
    EXPECT_EQ(explanation->height(), explanation->heightForWidth(explanation->width()));
    EXPECT_EQ(dialog->findChild<widgets::WrapLabel*>(QStringLiteral("micSheet.title"))->text(),
              QStringLiteral("Speak privately on your computer"));
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("micSheet.allow"))->text(),
              QStringLiteral("Allow local microphone"));
}

}  // namespace
}  // namespace zorv::windows
