/*
 * Supplies the rescue sheet's wording and the effect of its buttons, with no dependence on
 * widgets. Fixed texts come from one bilingual table, while the file name and the reason come from
 * the detection info. A button press becomes an optional opening call followed by a dismissal, so
 * all three buttons share the same ending.
 */
#include "drm_rescue_values.h"

#include "sheet_text.h"

namespace zorv {

namespace {

struct Texts {
    TextPair title{"Rescate Legal DRM", "DRM Legal Rescue"};
    TextPair guidanceHeading{"Cómo importar obras compatibles:", "How to import compatible books:"};
    TextPair guidanceStores{
        "• Usa libros EPUB o PDF adquiridos en tiendas libres de DRM, ediciones "
        "propias o obras de Dominio Público.",
        "• Use EPUB or PDF editions purchased DRM-free, your own drafts, or "
        "Public Domain books."};
    TextPair guidanceNotes{"• También puedes importar manuscritos y apuntes en TXT o Markdown.",
                           "• You can also import manuscripts and study notes in TXT or Markdown."};
    TextPair classicsLine{"Prueba al instante con los Clásicos Incluidos (100% Dominio Público)",
                          "Try immediately with Bundled Classics (100% Public Domain)"};
    TextPair detective{"Abrir Sherlock Holmes", "Open Sherlock Holmes"};
    TextPair relativity{"Abrir Relatividad + Simulador", "Open Relativity + Simulator"};
    TextPair closing{"Entendido", "Understood"};
};
const Texts kTexts;

// Calling an empty std::function throws std::bad_function_call, so the check is what makes each
// callback optional.
void callIfSet(const std::function<void()>& callback) {
    if (callback) callback();
}

}  // namespace

// With detective, onOpenSherlock runs first and onDismiss second; if onOpenSherlock is empty, only
// onDismiss runs.
void runDRMRescueButton(DRMRescueButton button, const DRMRescueCallbacks& callbacks) {
    switch (button) {
        case DRMRescueButton::detective:
            callIfSet(callbacks.onOpenSherlock);
            break;
        case DRMRescueButton::relativity:
            callIfSet(callbacks.onOpenRelativity);
            break;
        // Closing has no call of its own. Its case stays explicit so that the switch names each
        // button and a compiler can warn when a new one is left out.
        case DRMRescueButton::closing:
            break;
    }
    // Sits after the switch so that each button reaches it. The cases must therefore end in break;
    // a return there would leave the sheet open.
    callIfSet(callbacks.onDismiss);
}

DRMRescueTexts drmRescueTexts(const DRMDetectionInfo& info, AppLanguage language) {
    // Designated initialisers have to follow the declaration order of DRMRescueTexts, so a new
    // field goes in the same place in both. The file name is passed through unchanged in either
    // language, and the two line breaks turn the heading and two notes into three lines of
    // guidance.
    return DRMRescueTexts{
        .title = kTexts.title.in(language),
        .fileName = info.fileName,
        .reason = info.reason(language),
        .guidance = kTexts.guidanceHeading.in(language) + "\n" +
                    kTexts.guidanceStores.in(language) + "\n" + kTexts.guidanceNotes.in(language),
        .classicsLine = kTexts.classicsLine.in(language),
        .detective = kTexts.detective.in(language),
        .relativity = kTexts.relativity.in(language),
        .closing = kTexts.closing.in(language),
    };
}

}  // namespace zorv
