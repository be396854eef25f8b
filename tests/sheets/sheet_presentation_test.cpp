/*
 * Drives the sheets through the main window: a test clicks a control or sets view model state,
 * flushes pending updates and then looks at the dialog the presenter holds. State runs both ways,
 * since a view model flag goes with an open sheet and closing the sheet clears it and leaves the
 * presenter without a dialog. The fixture seeds the bundled classics, and the assistant's
 * configuration is written under the studio's temporary home.
 */
#include <sys/stat.h>

#include "about_sheet.h"
#include "ai_studio_sheet.h"
#include "assistants/zorvane_mcp_auto_configurator.h"
#include "drm_rescue_sheet.h"
#include "interactive_guide_sheet.h"
#include "library/bundled_classics_catalog.h"
#include "main_studio_window.h"
#include "sheet_presenter.h"
#include "sheet_test_support.h"
#include "spatial_room_sheet.h"
#include "support/temp_home.h"

namespace zorv::sheettest {
namespace {

class SheetPresentationTest : public ::testing::Test {
protected:
    SheetPresentationTest() : studio(seeded()), window(*studio.vm) {
        // Lets show() run, so that widgets count as visible and get laid out, without a window
        // appearing on the display.
        window.setAttribute(Qt::WA_DontShowOnScreen, true);
        window.resize(1440, 900);
        window.show();
        flush();
    }
    // Static because the constructor calls it in its initializer list, before the studio it
    // configures exists.
    static Studio::Options seeded() {
        Studio::Options options;
        options.seedClassics = true;
        return options;
    }
    void flush() { widgets::flushPendingUpdates(window); }
    // Null while no sheet is up. The presenter's dialog changes with each sheet, so the pointer is
    // fetched anew after every opening.
    QWidget* content() {
        SheetDialog* dialog = window.presenter().dialog();
        return dialog != nullptr ? dialog->content() : nullptr;
    }
    // A missing name throws in child() and ends the test. The flush lets the presenter act on the
    // click before the caller looks.
    void click(QWidget& root, const QString& name) {
        child<QAbstractButton>(root, name).click();
        flush();
    }

    // The window works on the studio's view model, so the studio is declared first and destroyed
    // last.
    Studio studio;
    windows::MainStudioWindow window;
};

// Each sheet opens from its control in the real window, as its own content, and its
// close writes the flag back.
TEST_F(SheetPresentationTest, EachSheetOpensFromItsControlAndClosesBackToTheStudio) {
    struct Sheet {
        const char* control;
        const char* content;
        const char* close;
        std::function<bool()> up;
    };
    ZorvaneViewModel& vm = *studio.vm;
    const Sheet sheets[] = {
        {"topBar.aiStudio", "aiStudio", "aiStudio.close", [&] { return vm.showAIStudioSheet(); }},
        {"topBar.room", "spatialRoom", "spatialRoom.close",
         [&] { return vm.showSpatialRoomSheet(); }},
        {"topBar.guide", "guide", "guide.start", [&] { return vm.showGuideSheet(); }},
        {"topBar.logo", "about", "about.close", [&] { return vm.showAboutSheet(); }},
    };
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.control);
        click(window, sheet.control);
        ASSERT_TRUE(sheet.up());
        QWidget* shownContent = content();
        ASSERT_NE(shownContent, nullptr);
        EXPECT_EQ(shownContent->objectName(), sheet.content);
        // The number of clicks has to follow the number of tabs: guide.start is pressed straight
        // after the loop.
        if (std::string(sheet.content) == "guide") {
            // The guide's own way out is the start button on its last tab.
            for (int i = 0; i < 5; ++i) click(*shownContent, "guide.next");
        }
        click(*shownContent, sheet.close);
        EXPECT_FALSE(sheet.up());
        // The window must be free of dialogs before the next round clicks its top bar.
        EXPECT_EQ(window.presenter().dialog(), nullptr);
    }
}

// The whole path a reader takes: the top bar opens the AI Studio, its connect button
// writes the assistant's file into the (temporary) home, owner-only, and the same
// button takes the entry out again; closing leaves the studio with the flag cleared.
TEST_F(SheetPresentationTest, TheAIStudioConnectsAndDisconnectsAnAssistantFromTheWindow) {
    ZorvaneViewModel& vm = *studio.vm;
    const std::filesystem::path file =
        ZorvaneMCPAutoConfigurator::primaryConfigURL(ZorvAIAgentKind::opencode, studio.home.path());
    // rfind with position 0 can match only at the very start, so this asks whether the path begins
    // with the temporary home. As an ASSERT it stops the test before the click that writes, should
    // the path point elsewhere.
    ASSERT_EQ(file.string().rfind(studio.home.path().string(), 0), 0u);
    // The file must be absent now, or finding it after the click would not show that connecting
    // created it.
    ASSERT_FALSE(std::filesystem::exists(file));
    // With its quotes the key cannot match as part of a longer name.
    const std::string entry = "\"" + std::string(ZorvaneMCPAutoConfigurator::serverKey) + "\"";

    click(window, "topBar.aiStudio");
    QWidget* sheet = content();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->objectName(), "aiStudio");
    click(*sheet, "aiStudio.connect.opencode");
    ASSERT_TRUE(std::filesystem::exists(file));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits; 0600 is read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_NE(testing_support::readFile(file).find(entry), std::string::npos);
    EXPECT_EQ(text(*sheet, "aiStudio.connect.opencode"), "Conectado");
    EXPECT_FALSE(shown(*sheet, "aiStudio.failure"));

    click(*sheet, "aiStudio.connect.opencode");
    // Only the entry has to be gone; the test reads the file again and says nothing about its
    // other content.
    EXPECT_EQ(testing_support::readFile(file).find(entry), std::string::npos);
    EXPECT_EQ(text(*sheet, "aiStudio.connect.opencode"), "Conectar en 1 Clic");
    click(*sheet, "aiStudio.close");
    EXPECT_FALSE(vm.showAIStudioSheet());
    EXPECT_EQ(window.presenter().dialog(), nullptr);
}

TEST_F(SheetPresentationTest, TheRescueSheetOpensARemovedClassicAndCloses) {
    ZorvaneViewModel& vm = *studio.vm;
    const struct {
        const char* button;
        std::string_view id;
    } cases[] = {{"drmRescue.detective", BundledClassicsCatalog::sherlockBookId},
                 {"drmRescue.relativity", BundledClassicsCatalog::relativityBookId}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const std::string id(c.id);
        // The classic is taken out first, so selecting it later shows that the sheet brought it
        // back. The loop leaves right after the removal because the list it walks may have
        // changed.
        for (const BookRecord& book : vm.books()) {
            if (book.id == id) {
                vm.removeBook(book);
                break;
            }
        }
        // This sheet is raised by state, not by a control, so the flush is called by hand instead
        // of through click().
        vm.setDrmAlertInfo(
            DRMDetectionInfo("locked.epub", BookSourceFormat::epub, "Protegido.", "Protected."));
        flush();
        QWidget* shownContent = content();
        ASSERT_NE(shownContent, nullptr);
        EXPECT_EQ(shownContent->objectName(), "drmRescue");
        click(*shownContent, c.button);
        EXPECT_EQ(vm.selectedBookId(), id);
        ASSERT_TRUE(vm.currentBook());
        EXPECT_EQ(vm.currentBook()->id, id);
        // Beats must be there too: a book record without its text would not be enough to read.
        EXPECT_FALSE(vm.currentBeats().empty());
        // Choosing a classic also dismisses the sheet: the alert is cleared and the dialog goes
        // without a close button being pressed.
        EXPECT_FALSE(vm.drmAlertInfo());
        EXPECT_EQ(window.presenter().dialog(), nullptr);
    }
}

}  // namespace
}  // namespace zorv::sheettest
