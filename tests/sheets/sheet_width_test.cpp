// No sheet's content is wider than the sheet: at 100% and 200% text and at the sheet's
// smallest size, a long unbroken word (a file name, a one-word title) wraps and every text and
// button stays within reach.
#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "about_sheet.h"
#include "ai_studio_sheet.h"
#include "drm_rescue_sheet.h"
#include "interactive_guide_sheet.h"
#include "mic_permission_sheet.h"
#include "offscreen_render.h"
#include "sheet_test_support.h"
#include "spatial_room_sheet.h"
#include "wrap_label.h"

namespace zorv::sheettest {
namespace {

// Neither string holds a space, so wrapping between words alone could not break them.
const std::string kLongFileName =
    "Una_novela_con_un_nombre_de_archivo_largo_edicion_ilustrada_2015.pdf";
const std::string kOneWordTitle = "Desconstitucionalizacionesdelareinaimaginaria";

// Every shown text and button of `sheet` lies inside its scroll area's viewport (the
// sheet itself for one that does not scroll).
void expectEverythingWithinTheSheet(QWidget& sheet) {
    // findChild returns null when the sheet has no scroll area, and the sheet itself then serves
    // as the viewport.
    const auto* scroll = sheet.findChild<QScrollArea*>();
    const QWidget* viewport = scroll ? scroll->viewport() : &sheet;
    if (scroll) {
        // Content wider than the viewport would need sideways scrolling, even if each text
        // happened to fit.
        EXPECT_LE(scroll->widget()->width(), viewport->width());
    }
    std::vector<QWidget*> reachable;
    // The search goes through all descendants, including headers and buttons outside the scroll
    // area. Hidden widgets are left out, as their geometry may never have been laid out.
    for (QWidget* w : sheet.findChildren<QWidget*>())
        if ((qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) &&
            w->isVisibleTo(&sheet))
            reachable.push_back(w);
    // With nothing collected the loop below would pass without checking anything.
    ASSERT_FALSE(reachable.empty());
    // Viewport and widgets are both mapped into the sheet's coordinates, since their own positions
    // are relative to different parents. Only left and right edges are compared: content further
    // down is reached by scrolling.
    const QRect area(viewport->mapTo(&sheet, QPoint(0, 0)), viewport->size());
    for (QWidget* w : reachable) {
        const QRect box(w->mapTo(&sheet, QPoint(0, 0)), w->size());
        EXPECT_GE(box.left(), area.left()) << w->objectName().toStdString();
        EXPECT_LE(box.right(), area.right()) << w->objectName().toStdString();
    }
}

Studio::Options oneWordTitle() {
    Studio::Options options;
    // Both languages get the same long title, so the language in force does not matter. The beat
    // carries the book's id, "long", which ties the two together.
    options.fill = [](ZorvaneIndex& index) {
        BookRecord book = studiotest::makeBook("long", 4, 1);
        book.titleES = book.titleEN = kOneWordTitle;
        index.upsert(book, {studiotest::makeBeat("long", 0, 1)});
    };
    return options;
}

TEST(SheetWidth, LongWordsWrapAndEverySheetKeepsItsContentInside) {
    Studio studio(oneWordTitle());
    ZorvaneViewModel& vm = *studio.vm;
    RegionContext ctx{vm};
    const DRMDetectionInfo info(kLongFileName, BookSourceFormat::pdf,
                                "El PDF está cifrado con una contraseña de propietario.",
                                "The PDF is encrypted with an owner password.");
    struct Sheet {
        const char* name;
        QSize size;
        // A factory rather than a finished sheet: the lambdas capture by reference and read
        // language and scale when called, so each round builds its sheet under the settings just
        // made.
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Sheet sheets[] = {
        {"ai-studio", AIStudioSheet::kMinimumSize,
         [&] { return std::make_unique<AIStudioSheet>(ctx); }},
        {"drm", DRMRescueSheet::kMinimumSize,
         [&] {
             return std::make_unique<DRMRescueSheet>(info, vm.language(), vm.typeScale(),
                                                     DRMRescueCallbacks{});
         }},
        {"guide", InteractiveGuideSheet::kMinimumSize,
         [&] { return std::make_unique<InteractiveGuideSheet>(ctx); }},
        {"about", AboutSheet::kMinimumSize, [&] { return std::make_unique<AboutSheet>(ctx); }},
        {"room", SpatialRoomSheet::kMinimumSize,
         [&] { return std::make_unique<SpatialRoomSheet>(ctx); }},
        {"mic", {480, 420}, [&] { return std::make_unique<MicPermissionSheet>(ctx); }},
    };
    // ZORV_SHEET_RENDER_DIR keeps the pictures for a look.
    const QString keep = qEnvironmentVariable("ZORV_SHEET_RENDER_DIR");
    // Two scales, two languages and six sheets make 24 rounds.
    for (double scale : {1.0, 2.0}) {
        vm.setUiScale(scale);
        for (AppLanguage lang : {AppLanguage::spanish, AppLanguage::english}) {
            vm.setLanguage(lang);
            for (const Sheet& s : sheets) {
                // Serves as both trace and picture name, for example "long-words-drm-en-200" for
                // the rescue sheet in English at 200%.
                const std::string shot = std::string("long-words-") + s.name +
                                         (lang == AppLanguage::english ? "-en" : "-es") +
                                         (scale == 1.0 ? "-100" : "-200");
                SCOPED_TRACE(shot);
                std::unique_ptr<QWidget> sheet = s.make();
                // Either branch gives the sheet its smallest size before it is measured; the
                // snapshot call also writes the picture.
                if (keep.isEmpty()) {
                    widgettest::host(*sheet, s.size);
                } else {
                    ASSERT_TRUE(widgets::renderViewSnapshotPNG(
                        *sheet, keep + "/" + QString::fromStdString(shot) + ".png", s.size.width(),
                        s.size.height(), scale));
                }
                expectEverythingWithinTheSheet(*sheet);
            }
        }
    }
    // The loop happens to end at this scale, but stating it keeps the checks below independent of
    // the loop's order.
    vm.setUiScale(2.0);

    // The long words themselves wrap onto further lines.
    const std::pair<const char*, std::string> words[] = {{"drmRescue.fileName", kLongFileName},
                                                         {"aiStudio.bookTitle", kOneWordTitle}};
    for (const auto& [name, word] : words) {
        SCOPED_TRACE(name);
        // The two make_unique results have different types, so each is converted to a QWidget
        // pointer to give the conditional one common type.
        std::unique_ptr<QWidget> sheet =
            std::string(name).starts_with("drm")
                ? std::unique_ptr<QWidget>(std::make_unique<DRMRescueSheet>(
                      info, vm.language(), vm.typeScale(), DRMRescueCallbacks{}))
                : std::unique_ptr<QWidget>(std::make_unique<AIStudioSheet>(ctx));
        widgettest::host(*sheet, {660, 540});
        auto& label = child<widgets::WrapLabel>(*sheet, name);
        // The label must still hold the whole word: shortening it with an ellipsis or inserting
        // breaks would also make it fit.
        EXPECT_EQ(label.text().toStdString(), word);
        // A label at least two font heights tall has put the single word on more than one line.
        EXPECT_GE(label.height(), 2 * QFontMetrics(label.font()).height());
    }
}

}  // namespace
}  // namespace zorv::sheettest
