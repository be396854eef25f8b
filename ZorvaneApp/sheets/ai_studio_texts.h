/*
 * Holds the fixed wording of one sheet as Spanish and English pairs, gathered in a single constant
 * that other files read. A language is picked from a pair when the text is needed, so no text is
 * stored for a current language here. Wording changes belong in this table, and both halves of a
 * pair should change together.
 */
#pragma once

#include "sheet_text.h"

namespace zorv {

// The AI Studio sheet's fixed texts. The platform word is Linux's ("equipo" / "computer").
struct AIStudioTexts {
    // Spanish comes first and English second in each pair. Both are plain strings, so swapping
    // them would still compile and show the wrong language.
    TextPair title{"Estudio IA en 1 Clic (MCP)", "1-Click AI Studio (MCP)"};
    // The compiler joins adjacent literals with nothing between them, so the space at the end of a
    // piece is what separates the words across the break.
    TextPair subtitle{
        "Conecta tus asistentes locales en modo solo lectura con protección "
        "anti-spoiler y Foto Ancla.",
        "Connect your local assistants in read-only mode with anti-spoiler "
        "protection and Anchor Photo continuity."};
    TextPair close{"Cerrar", "Close"};
    TextPair pillReadOnly{"Solo lectura por defecto", "Read-only by default"};
    TextPair pillPrivate{"Acceso privado en tu equipo", "Private computer-only access"};
    TextPair pillAntiSpoiler{"Candado Anti-Spoiler", "Anti-Spoiler Lock"};
    TextPair assistantsHeading{"Asistentes compatibles en tu equipo",
                               "Compatible Assistants on your computer"};
    TextPair connected{"Conectado", "Connected"};
    TextPair connect{"Conectar en 1 Clic", "1-Click Connect"};
    TextPair anchorLabel{"Foto Ancla Activa · Continuidad de Viñetas y Video",
                         "Active Anchor Photo · Strip & Video Continuity"};
    TextPair visualHeading{"Motor Visual Propio (Opcional · Tu propia llave)",
                           "Custom Visual Studio (Optional · Bring Your Own Key)"};
    TextPair endpointPlaceholder{"URL opcional de tu servicio visual para Nueva Toma",
                                 "Optional visual service URL for New Take"};
    TextPair anchorLock{"Enviar siempre la Foto Ancla del libro al generar tiras o clips",
                        "Always pass the book's Anchor Photo when generating strips or clips"};
    TextPair save{"Guardar preferencias", "Save preferences"};
};
// Being inline, this is one shared object however many source files include the header. It is
// declared without an initialiser, so its contents come entirely from the default member values
// above.
inline constexpr AIStudioTexts kAIStudioTexts;

}  // namespace zorv
