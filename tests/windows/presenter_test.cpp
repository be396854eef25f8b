// The sheet presenter: table order, one at a time, write-back on every close, DRM by item.
#include <gtest/gtest.h>

#include <QTest>

#include "presenter_test_support.h"
#include "sheet_classes.h"
#include "sheet_presenter.h"

namespace zorv::windows {
namespace {

using studiotest::Studio;

using Window = PresenterWindow;

DRMDetectionInfo info(const char* name) {
    return DRMDetectionInfo(name, BookSourceFormat::epub, "protegido", "protected");
}

// One row per sheet: raise sets the view model's flag, isUp reads it back, and contentClass is the
// class name the open content must report.
struct FlagCase {
    Sheet sheet;
    const char* contentClass;
    std::function<void(ZorvaneViewModel&)> raise;
    std::function<bool(const ZorvaneViewModel&)> isUp;
};

std::vector<FlagCase> flagCases() {
    // The rescue row differs from the others: its flag is an optional info that is up while it
    // holds a value, not a plain boolean.
    return {
        {Sheet::guide, "zorv::InteractiveGuideSheet", [](auto& vm) { vm.setShowGuideSheet(true); },
         [](const auto& vm) { return vm.showGuideSheet(); }},
        {Sheet::aiStudio, "zorv::AIStudioSheet", [](auto& vm) { vm.setShowAIStudioSheet(true); },
         [](const auto& vm) { return vm.showAIStudioSheet(); }},
        {Sheet::spatialRoom, "zorv::SpatialRoomSheet",
         [](auto& vm) { vm.setShowSpatialRoomSheet(true); },
         [](const auto& vm) { return vm.showSpatialRoomSheet(); }},
        {Sheet::about, "zorv::AboutSheet", [](auto& vm) { vm.setShowAboutSheet(true); },
         [](const auto& vm) { return vm.showAboutSheet(); }},
        {Sheet::drmRescue, "zorv::DRMRescueSheet",
         [](auto& vm) { vm.setDrmAlertInfo(info("a.epub")); },
         [](const auto& vm) { return vm.drmAlertInfo().has_value(); }},
        {Sheet::microphone, "zorv::MicPermissionSheet",
         [](auto& vm) { vm.setShowMicPermissionSheet(true); },
         [](const auto& vm) { return vm.showMicPermissionSheet(); }},
    };
}

// The content is the sheet's own class (each names itself through its meta-object).
bool holds(QWidget* content, const char* qualified) {
    // className() gives the most derived class that has Q_OBJECT, with its namespace, so the name
    // of a base class does not pass. A null content counts as no match and is not dereferenced.
    return content != nullptr && QLatin1String(content->metaObject()->className()) == qualified;
}

TEST(SheetPresenter, EachFlagOpensItsContentAndARejectWritesItBack) {
    for (const FlagCase& c : flagCases()) {
        // A new studio and window for each row, so no flag left over from the row before can open
        // a sheet.
        Studio studio(studiotest::threeBooks());
        Window w(studio);
        c.raise(*studio.vm);
        SheetDialog* dialog = w.dialog();
        ASSERT_NE(dialog, nullptr) << c.contentClass;
        EXPECT_EQ(w.window.presenter().openSheet(), c.sheet);
        EXPECT_TRUE(holds(dialog->content(), c.contentClass)) << c.contentClass;
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->parentWidget(), &w.window);
        // The flag is read straight after reject(), so the write-back has to happen within the
        // close and not at a later flush.
        dialog->reject();
        EXPECT_FALSE(c.isUp(*studio.vm)) << c.contentClass;
        EXPECT_EQ(w.dialog(), nullptr);
    }
}

TEST(SheetPresenter, TableOrderOneAtATimeAndTheNextFlagAfterAClose) {
    Studio studio(studiotest::threeBooks());
    Window w(studio);
    ZorvaneViewModel& vm = *studio.vm;
    // Three flags go up before the first flush, guide last, yet guide opens: the choice follows
    // the table and not the order of raising. From there each close leads to the next raised
    // sheet: guide, aiStudio, about, microphone. aiStudio comes before about although it was
    // raised later.
    vm.setShowAboutSheet(true);
    vm.setShowMicPermissionSheet(true);
    vm.setShowGuideSheet(true);
    ASSERT_NE(w.dialog(), nullptr);
    EXPECT_EQ(w.window.presenter().openSheet(), Sheet::guide);
    // A flag earlier in the table does not close the open sheet.
    vm.setShowAIStudioSheet(true);
    EXPECT_EQ(w.window.presenter().openSheet(), Sheet::guide);
    QTest::keyClick(w.dialog(), Qt::Key_Escape);
    EXPECT_FALSE(vm.showGuideSheet());
    w.flush();
    EXPECT_EQ(w.window.presenter().openSheet(), Sheet::aiStudio);
    w.dialog()->reject();
    w.flush();
    EXPECT_EQ(w.window.presenter().openSheet(), Sheet::about);
    // A flag the view model clears itself closes the dialog with no second write.
    vm.setShowAboutSheet(false);
    w.flush();
    EXPECT_EQ(w.window.presenter().openSheet(), Sheet::microphone);
}

TEST(SheetPresenter, AnotherRescueInfoOpensANewDialog) {
    Studio studio(studiotest::threeBooks());
    Window w(studio);
    ZorvaneViewModel& vm = *studio.vm;
    vm.setDrmAlertInfo(info("a.epub"));
    // A QPointer turns null when its object is deleted, so the old dialog's end can be checked
    // without touching freed memory.
    QPointer<SheetDialog> first = w.dialog();
    ASSERT_TRUE(first);
    vm.setDrmAlertInfo(info("b.epub"));
    SheetDialog* second = w.dialog();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(vm.drmAlertInfo().has_value()) << "replacing is not closing";
    // A deferred delete waits for an event loop, which the test does not run, so the event is sent
    // by hand here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST(SheetPresenter, RescueSheetIsRebuiltInTheNewLanguageInTheSameDialog) {
    Studio studio(studiotest::threeBooks());
    Window w(studio);
    studio.vm->setDrmAlertInfo(info("a.epub"));
    SheetDialog* dialog = w.dialog();
    ASSERT_NE(dialog, nullptr);
    QPointer<QWidget> before = dialog->content();
    studio.vm->toggleLanguage();
    // A language switch replaces the inner widget and leaves the dialog itself open.
    EXPECT_EQ(w.dialog(), dialog);
    EXPECT_NE(dialog->content(), before.data());
    EXPECT_TRUE(holds(dialog->content(), "zorv::DRMRescueSheet"));
}

TEST(SheetPresenter, RescueCallbacksOpenTheClassicsAndDismiss) {
    Studio::Options options;
    options.seedClassics = true;
    Studio studio(options);
    ZorvaneViewModel& vm = *studio.vm;
    vm.setDrmAlertInfo(info("a.epub"));
    // The callbacks need no window; they act on the view model. The last check of selectedBookId()
    // comes after onDismiss(), so dismissing must keep the selection while the rescue info is
    // gone.
    DRMRescueCallbacks callbacks = rescueCallbacks(vm);
    callbacks.onOpenRelativity();
    EXPECT_EQ(vm.selectedBookId(), "classic-brannoch-relatividad");
    callbacks.onOpenSherlock();
    callbacks.onDismiss();
    EXPECT_EQ(vm.selectedBookId(), "classic-sherlock-anden");
    EXPECT_FALSE(vm.drmAlertInfo());
}

TEST(SheetPresenter, SheetsGetTheirMinimumAndIdealSizes) {
    Studio studio(studiotest::threeBooks());
    Window w(studio);
    studio.vm->setShowAIStudioSheet(true);
    ASSERT_NE(w.dialog(), nullptr);
    EXPECT_EQ(w.dialog()->minimumSize(), QSize(660, 540));
    EXPECT_EQ(w.dialog()->size(), QSize(760, 660));
    // QWIDGETSIZE_MAX is Qt's value for no upper limit: the sheet opens at its ideal size and can
    // be enlarged freely, or shrunk to 660×540.
    EXPECT_EQ(w.dialog()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

}  // namespace
}  // namespace zorv::windows

namespace zorv {
namespace {

// A content that asks to close, as every sheet but the rescue sheet does.
class ClosingContent : public QWidget {
    Q_OBJECT

signals:
    // Q_OBJECT in a .cpp file makes moc write its code to presenter_test.moc, which is why that
    // file is included at the end.
    void dismissRequested();
};

TEST(SheetDialog, ContentsDismissRequestFinishesTheDialog) {
    widgettest::application();
    QWidget window;
    // Minimum size first, then the ideal size it opens at. The dialog is declared after its parent
    // window so that it is destroyed first; the other way round the parent would try to delete a
    // child that lives on the stack.
    SheetDialog dialog(&window, {300, 200}, {400, 300});
    auto* content = new ClosingContent;
    dialog.setContent(content);
    int finished = 0;
    QObject::connect(&dialog, &QDialog::finished, [&] { ++finished; });
    dialog.setAttribute(Qt::WA_DontShowOnScreen);
    dialog.open();
    emit content->dismissRequested();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.size(), QSize(400, 300));
}

}  // namespace
}  // namespace zorv

#include "presenter_test.moc"
