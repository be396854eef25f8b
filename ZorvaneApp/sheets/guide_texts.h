#pragma once

#include "sheet_text.h"

namespace zorv {

// The guide sheet's own texts; the tabs' texts are in the guide tab table.
struct GuideTexts {
    TextPair title{"Guía Interactiva de Zorvane (6 Pestañas)",
                   "Zorvane Interactive Guide (6 Tabs)"};
    TextPair subtitle{"100% disponible sin conexión · Cobertura completa botón por botón",
                      "100% offline · Complete button-by-button walkthrough"};
    TextPair close{"Cerrar", "Close"};
    TextPair controlsTitle{"Controles clave resaltados", "Highlighted Key Controls"};
    TextPair previous{"Anterior", "Previous"};
    TextPair next{"Siguiente paso", "Next step"};
    TextPair start{"Empezar a usar Zorvane", "Start using Zorvane"};
};
inline constexpr GuideTexts kGuideTexts;

}  // namespace zorv
