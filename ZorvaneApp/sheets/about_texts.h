#pragma once

#include "sheet_text.h"

namespace zorv {

// The About sheet's fixed texts. The platform word is Linux's.
struct AboutTexts {
    // The same in both languages.
    std::string_view version = "Zorvane v1.0.0 (Build 1)";
    TextPair tagline{"Estudio Nativo de Libros Vivos para Linux · QUARTZEL Software",
                     "Native Living Book Studio for Linux · QUARTZEL Software"};
    TextPair close{"Cerrar", "Close"};
    TextPair noticesTitle{"Aviso legal y atribuciones", "Legal notice and attributions"};
    TextPair noticesFallback{
        "© QUARTZEL Software. Las atribuciones de terceros están en THIRD_PARTY_NOTICES.txt, "
        "entre los recursos de la aplicación.",
        "© QUARTZEL Software. Third-party attributions are in THIRD_PARTY_NOTICES.txt, among "
        "the application's resources."};
};
inline constexpr AboutTexts kAboutTexts;

}  // namespace zorv
