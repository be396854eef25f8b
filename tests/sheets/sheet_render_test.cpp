#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "about_notices.h"
#include "about_sheet.h"
#include "ai_studio_sheet.h"
#include "drm_rescue_sheet.h"
#include "interactive_guide_sheet.h"
#include "offscreen_render.h"
#include "sheet_test_support.h"
#include "spatial_room_sheet.h"
#include "support/temp_home.h"

namespace zorv::sheettest {
namespace {

// A recipe for one sheet. The name becomes the start of the file name, so it has to be unique
// within a list; the size is in unscaled pixels; make runs once per picture.
struct Sheet {
    std::string name;
    QSize size;
    std::function<std::unique_ptr<QWidget>()> make;
};

// Renders each sheet offscreen in both languages at 100% and 200% text into `out`,
// hands each picture to `check` (when given), and keeps a copy in
// ZORV_SHEET_RENDER_DIR when that is set.
void renderInBothLanguagesAndScales(
    ZorvaneViewModel& vm, const std::vector<Sheet>& sheets, const std::filesystem::path& out,
    const std::function<void(const QString& file, const Sheet& sheet, double scale)>& check) {
    // Empty when the variable is not set, which turns the copying below off.
    const QString keep = qEnvironmentVariable("ZORV_SHEET_RENDER_DIR");
    for (const Sheet& sheet : sheets) {
        for (AppLanguage lang : {AppLanguage::spanish, AppLanguage::english}) {
            for (double scale : {1.0, 2.0}) {
                // Both settings come before make(), because a sheet may read them only while it is
                // being constructed.
                vm.setLanguage(lang);
                vm.setUiScale(scale);
                std::unique_ptr<QWidget> widget = sheet.make();
                // The "guide" recipe yields guide-es-100.png, guide-es-200.png, guide-en-100.png
                // and guide-en-200.png. Comparing the scale with == is exact here, as it comes
                // unchanged from the literals above.
                const QString file = QString::fromStdString((out / sheet.name).string()) +
                                     (lang == AppLanguage::english ? "-en" : "-es") +
                                     (scale == 1.0 ? "-100" : "-200") + ".png";
                SCOPED_TRACE(file.toStdString());
                // A failed ASSERT leaves this helper, so the remaining pictures are skipped, but
                // the calling test goes on after the call.
                ASSERT_TRUE(widgets::renderViewSnapshotPNG(*widget, file, sheet.size.width(),
                                                           sheet.size.height(), scale));
                // An empty std::function tests as false; calling it would throw.
                if (check) check(file, sheet, scale);
                if (!keep.isEmpty()) {
                    QDir().mkpath(keep);
                    // QFile::copy() refuses to overwrite, so a picture kept from an earlier run
                    // has to go first.
                    QFile::remove(keep + "/" + QFileInfo(file).fileName());
                    QFile::copy(file, keep + "/" + QFileInfo(file).fileName());
                }
            }
        }
    }
}

// Every sheet renders offscreen in both languages at 100% and 200% text, on the
// window surface, with something drawn on it. Set ZORV_SHEET_RENDER_DIR to keep the
// pictures for a look.
TEST(SheetRender, EverySheetRendersInBothLanguagesAndBothScales) {
    // Redirects resource lookups to a folder of its own until the test ends, so it comes before
    // the studio and the sheets.
    TempResources resources;
    for (const char* name : {"studio_hero", "sherlock_01", "brannoch_01", "sherlock_02",
                             "spatial_room", "AppIconPreview"})
        resources.addImage(name);
    Studio studio(studiotest::threeBooks());
    ZorvaneViewModel& vm = *studio.vm;
    RegionContext ctx{vm};
    const TempHome out;
    // The temporary stream is destroyed at the semicolon, which flushes and closes the file before
    // an About sheet can read it.
    std::ofstream(resources.path() / "THIRD_PARTY_NOTICES.txt")
        << "Zorvane: avisos de terceros\n\nInter (SIL Open Font License 1.1)\n"
           "Material Icons (Apache License 2.0)\n";
    vm.toggleAgentConnection(ZorvAIAgentKind::opencode);
    const DRMDetectionInfo info("Mi libro protegido.epub", BookSourceFormat::epub,
                                "El archivo usa Adobe ADEPT: no se puede importar.",
                                "The file uses Adobe ADEPT: it cannot be imported.");

    // The order matters for the last two entries: "room" has to be drawn before "room-running"
    // switches the server on.
    const std::vector<Sheet> sheets{
        {"ai-studio", AIStudioSheet::kIdealSize,
         [&] { return std::make_unique<AIStudioSheet>(ctx); }},
        // Tall enough to show the whole content at 100%.
        {"ai-studio-tall", {760, 1000}, [&] { return std::make_unique<AIStudioSheet>(ctx); }},
        {"drm", DRMRescueSheet::kIdealSize,
         [&] {
             // This sheet takes language and type scale as arguments instead of a context, so they
             // are read anew for each picture. The callbacks stay empty because nothing is
             // pressed.
             return std::make_unique<DRMRescueSheet>(info, vm.language(), vm.typeScale(),
                                                     DRMRescueCallbacks{});
         }},
        {"guide", InteractiveGuideSheet::kIdealSize,
         [&] { return std::make_unique<InteractiveGuideSheet>(ctx); }},
        {"guide-last",
         {980, 1400},
         [&] {
             // The sheet takes its initial tab at construction, so the value can go back to 0 at
             // once and leave the view model as the other recipes expect it.
             vm.setGuideInitialTab(5);
             auto guide = std::make_unique<InteractiveGuideSheet>(ctx);
             vm.setGuideInitialTab(0);
             return guide;
         }},
        {"about", AboutSheet::kIdealSize, [&] { return std::make_unique<AboutSheet>(ctx); }},
        {"about-open", AboutSheet::kIdealSize,
         [&] {
             auto about = std::make_unique<AboutSheet>(ctx);
             about->findChild<QAbstractButton*>("about.disclosure")->click();
             return about;
         }},
        {"room", SpatialRoomSheet::kIdealSize,
         [&] { return std::make_unique<SpatialRoomSheet>(ctx); }},
        {"room-running", SpatialRoomSheet::kIdealSize,
         [&] {
             // The recipe runs four times over one view model. Without the check the toggle would
             // go on, off, on, off, and half the pictures would show an idle room.
             if (!vm.spatialServerRunning()) vm.toggleSpatialRoomServer();
             return std::make_unique<SpatialRoomSheet>(ctx);
         }},
    };
    renderInBothLanguagesAndScales(
        vm, sheets, out.path(), [](const QString& file, const Sheet& sheet, double scale) {
            const QImage picture(file);
            // Leaves only this lambda; the helper carries on with the next picture.
            ASSERT_FALSE(picture.isNull());
            // The picture grows with the scale: a sheet 760 wide must give 1520 pixels at 200%.
            EXPECT_EQ(picture.width(), static_cast<int>(sheet.size.width() * scale));
            // Samples the bottom left corner, one pixel in from both edges, where only the window
            // surface is expected.
            EXPECT_TRUE(widgettest::near(picture.pixelColor(1, picture.height() - 2),
                                         QColor(0x0F, 0x17, 0x2A)));
        });
}

// The same sheets with the build's own artwork and notices (the installed layout
// under <build>/share/zorvane): every guide tab with its picture, the About sheet
// with the shipped attributions, the 3D Room with its art.
TEST(SheetRender, TheSheetsRenderWithTheBuildsOwnResources) {
    // No TempResources here, so this is the default root. The other test's instance resets its
    // override when destroyed, so the two can run in either order.
    const std::filesystem::path root = ZorvMediaLoader::resourceRoot();
    // Stops early if the resources are not in place, naming the folder that was searched.
    ASSERT_TRUE(std::filesystem::is_regular_file(root / "THIRD_PARTY_NOTICES.txt")) << root;
    EXPECT_EQ(thirdPartyNoticesText(AppLanguage::english).toStdString(),
              testing_support::readFile(root / "THIRD_PARTY_NOTICES.txt"));
    // The built-in classics, so the AI Studio shows a real anchor photo.
    Studio::Options seeded;
    seeded.seedClassics = true;
    Studio studio(std::move(seeded));
    ZorvaneViewModel& vm = *studio.vm;
    RegionContext ctx{vm};
    const TempHome out;
    std::vector<Sheet> sheets{
        {"real-about-open", AboutSheet::kIdealSize,
         [&] {
             auto about = std::make_unique<AboutSheet>(ctx);
             about->findChild<QAbstractButton*>("about.disclosure")->click();
             return about;
         }},
        {"real-room", SpatialRoomSheet::kIdealSize,
         [&] { return std::make_unique<SpatialRoomSheet>(ctx); }},
        {"real-ai-studio", AIStudioSheet::kIdealSize,
         [&] { return std::make_unique<AIStudioSheet>(ctx); }},
    };
    for (int tab = 0; tab < 6; ++tab) {
        // The recipes run after this loop has finished, so tab is captured by value; a reference
        // would point at a loop variable that no longer exists.
        sheets.push_back({"real-guide-" + std::to_string(tab), InteractiveGuideSheet::kIdealSize,
                          [&ctx, &vm, tab] {
                              vm.setGuideInitialTab(tab);
                              auto guide = std::make_unique<InteractiveGuideSheet>(ctx);
                              vm.setGuideInitialTab(0);
                              return guide;
                          }});
    }
    // Nine recipes in two languages and two scales make 36 pictures. The empty last argument means
    // none of them is inspected.
    renderInBothLanguagesAndScales(vm, sheets, out.path(), {});
}

}  // namespace
}  // namespace zorv::sheettest
