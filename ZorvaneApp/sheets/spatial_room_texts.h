/*
 * Holds the sheet's wording as one compile-time table, each entry a Spanish text followed by its
 * English one. A reader takes an entry from the shared constant and picks the language there, so
 * the order inside each pair must hold.
 */
#pragma once

#include "sheet_text.h"

namespace zorv {

// The 3D Room sheet's fixed texts.
struct SpatialRoomTexts {
    TextPair title{"Sala 3D para Visor Espacial", "3D Room for Spatial Headset"};
    // Adjacent literals join into one string and only the comma parts the languages, so a piece
    // that continues must end in its own space.
    TextPair subtitle{
        "Apagada por defecto (0% consumo en reposo). Enciéndela solo cuando "
        "quieras leer en tu visor o navegador espacial.",
        "Off by default (0% idle usage). Switch it on only when you want to read "
        "in your spatial headset or browser."};
    TextPair close{"Cerrar", "Close"};
    TextPair running{"Sala 3D encendida y sincronizada con tu libro actual",
                     "3D Room active and synced with your current book"};
    TextPair idle{"Sala 3D en reposo (0% consumo)", "3D Room idle (0% usage)"};
    TextPair allowLAN{
        "Permitir acceso desde tu red Wi-Fi local (para abrir desde visor en la "
        "misma habitación)",
        "Allow access from your local Wi-Fi network (for headsets in the same room)"};
    TextPair copy{"Copiar dirección", "Copy address"};
    TextPair copied{"Copiado", "Copied"};
    TextPair stop{"Apagar Sala 3D", "Turn Off 3D Room"};
    TextPair start{"Encender Sala 3D", "Start 3D Room"};
    TextPair preview{"Abrir vista previa", "Open preview"};
};
// Needs no braces because each member has its own initialiser; inline makes it one object for all
// files that include this header.
inline constexpr SpatialRoomTexts kSpatialRoomTexts;

}  // namespace zorv
