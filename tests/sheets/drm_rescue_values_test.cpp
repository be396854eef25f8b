/*
 * Tests the logic behind the rescue sheet without creating widgets: which callbacks a button runs
 * and in what order, and which texts follow from a detection result and a language. Both are plain
 * function calls, so the exact wording is pinned here in full.
 */
#include "drm_rescue_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorv {
namespace {

TEST(DRMRescueValues, EachButtonRunsItsCallbacksInOrder) {
    struct Case {
        DRMRescueButton button;
        std::vector<std::string> calls;
    };
    // The two book buttons open their book first and dismiss second; the closing button dismisses
    // and nothing else.
    const Case cases[] = {
        {DRMRescueButton::detective, {"sherlock", "dismiss"}},
        {DRMRescueButton::relativity, {"relativity", "dismiss"}},
        {DRMRescueButton::closing, {"dismiss"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        // Filled by position, so the order must stay detective, relativity, dismiss. All three
        // have the same form, and a swap would compile and show up just in the recorded calls.
        DRMRescueCallbacks callbacks{
            [&] { calls.push_back("sherlock"); },
            [&] { calls.push_back("relativity"); },
            [&] { calls.push_back("dismiss"); },
        };
        runDRMRescueButton(c.button, callbacks);
        EXPECT_EQ(calls, c.calls);
    }
    // Callbacks that are not set are skipped, as in the capture mode.
    runDRMRescueButton(DRMRescueButton::detective, DRMRescueCallbacks{});
}

TEST(DRMRescueValues, TextsFollowTheLanguageAndTheInfo) {
    // Short, distinct reasons make it plain which language was picked, while the file name is
    // shared by both.
    const DRMDetectionInfo info("locked.epub", BookSourceFormat::epub, "Motivo", "Reason");
    const DRMRescueTexts es = drmRescueTexts(info, AppLanguage::spanish);
    EXPECT_EQ(es.title, "Rescate Legal DRM");
    EXPECT_EQ(es.fileName, "locked.epub");
    EXPECT_EQ(es.reason, "Motivo");
    // The three escaped bytes are the UTF-8 form of the bullet sign. The space after them also
    // ends the last escape, since a hex escape takes in every hex digit that follows it.
    EXPECT_EQ(es.guidance,
              "Cómo importar obras compatibles:\n"
              "\xE2\x80\xA2 Usa libros EPUB o PDF adquiridos en tiendas libres de DRM, ediciones "
              "propias o obras de Dominio Público.\n"
              "\xE2\x80\xA2 También puedes importar manuscritos y apuntes en TXT o Markdown.");
    EXPECT_EQ(es.classicsLine,
              "Prueba al instante con los Clásicos Incluidos (100% Dominio Público)");
    EXPECT_EQ(es.detective, "Abrir Sherlock Holmes");
    EXPECT_EQ(es.relativity, "Abrir Relatividad + Simulador");
    EXPECT_EQ(es.closing, "Entendido");

    // Uses the same info object, so differences from the Spanish texts come from the language
    // argument.
    const DRMRescueTexts en = drmRescueTexts(info, AppLanguage::english);
    EXPECT_EQ(en.title, "DRM Legal Rescue");
    EXPECT_EQ(en.reason, "Reason");
    EXPECT_EQ(en.guidance,
              "How to import compatible books:\n"
              "\xE2\x80\xA2 Use EPUB or PDF editions purchased DRM-free, your own drafts, or "
              "Public Domain books.\n"
              "\xE2\x80\xA2 You can also import manuscripts and study notes in TXT or Markdown.");
    EXPECT_EQ(en.classicsLine, "Try immediately with Bundled Classics (100% Public Domain)");
    EXPECT_EQ(en.detective, "Open Sherlock Holmes");
    EXPECT_EQ(en.relativity, "Open Relativity + Simulator");
    EXPECT_EQ(en.closing, "Understood");
}

}  // namespace
}  // namespace zorv
