/*
 * Holds the whole content of the guide as one constant table, with an entry for each tab carrying
 * its icon, media asset and texts in Spanish and English. guideTabs() hands out a view of that
 * table, and the navigation code works with tab numbers alone, so the position of an entry is what
 * ties the two together. Both languages sit side by side in each entry, and their lists have the
 * same number of items in the same order. An edit to one language needs the matching edit in the
 * other.
 */
#include "guide_tabs.h"

#include <array>

namespace zorv {

// Entries stand in id order, from 0 to 5, so an id is also the entry's index. The number that
// opens a tab title is the id plus one, which agrees with the navigation counter: id 3 is titled
// "4." and counts as "4 / 6". Moving or inserting a tab therefore means changing ids, title
// numbers and the array size, as well as kGuideTabCount in guide_navigation.h. If the array size
// alone were raised, the extra entries would be filled with default values and not rejected by the
// compiler. The quoted button names are copies of wording kept elsewhere, such as "1-Click
// Connect" in AIStudioTexts, so renaming a button means updating them here too.
std::span<const GuideTabSpec> guideTabs() {
    // The platform words are Linux's: "equipo" / "computer" and Ctrl.
    static const std::array<GuideTabSpec, 6> kTabs{
        GuideTabSpec{
            .id = 0,
            .icon = "book.badge.plus",
            .tabTitleES = "1. Importar sin DRM",
            .tabTitleEN = "1. Import DRM-Free",
            .headlineES = "Importa EPUB, PDF y texto libre de DRM en segundos",
            .headlineEN = "Import DRM-free EPUB, PDF, and text in seconds",
            .summaryES = "Zorvane analiza capítulos, elenco, emociones y páginas escaneadas "
                         "automáticamente en tu equipo, y respeta los derechos de autor mostrando "
                         "Rescate Legal ante cualquier archivo con candado DRM.",
            .summaryEN =
                "Zorvane extracts chapters, cast, emotions, and scanned pages automatically on "
                "your computer, while respecting copyright with Legal DRM Rescue for locked files.",
            .mediaAsset = "studio_hero",
            .highlightedButtonsES =
                {
                    "+ Importar EPUB / PDF",
                    "Pestañas de libros",
                    "Deshacer (5s) · Ctrl+Z",
                },
            .highlightedButtonsEN =
                {
                    "+ Import EPUB / PDF",
                    "Book Tabs",
                    "Undo (5s) · Ctrl+Z",
                },
            .stepsES =
                {
                    "Pulsa «+ Importar EPUB / PDF» en la barra de libros o elige uno de los 2 "
                    "clásicos incluidos.",
                    "Si el archivo tiene protección DRM, Zorvane abre «Rescate Legal DRM» y te "
                    "deja probar los clásicos de inmediato.",
                    "Para quitar un libro pulsa la «×» de su pestaña; dispones de 5 segundos o "
                    "Ctrl+Z para restaurarlo.",
                },
            .stepsEN =
                {
                    "Click «+ Import EPUB / PDF» in the book bar or pick one of the 2 bundled "
                    "classics.",
                    "If a file has DRM protection, Zorvane opens «DRM Legal Rescue» so you can "
                    "jump straight into the classics.",
                    "Click «×» on any tab to remove a book; you have 5 seconds or Ctrl+Z to "
                    "restore it instantly.",
                },
        },
        GuideTabSpec{
            .id = 1,
            .icon = "waveform.and.mic",
            .tabTitleES = "2. Teatro y Efectos",
            .tabTitleEN = "2. Theater & Foley",
            .headlineES = "Radio-Teatro Multi-Voz y Efectos en 0 ms ($0.00)",
            .headlineEN = "Multi-Voice Radio Theater & 0 ms Foley Effects ($0.00)",
            .summaryES = "Cada personaje recibe una voz diferenciada y estable. Las camas "
                         "ambientales cambian suavemente según la escena y los efectos sonoros "
                         "suenan al instante sin costo por uso.",
            .summaryEN =
                "Every character receives a distinct, steady voice. Ambient beds crossfade "
                "smoothly by scene and sound effects fire instantaneously at zero cost.",
            .mediaAsset = "sherlock_01",
            .highlightedButtonsES =
                {
                    "Teatro Multi-Voz + Ambiente",
                    "Ambiente: ON/OFF",
                    "Efectos Auto: ON/OFF",
                    "Chips de Elenco",
                },
            .highlightedButtonsEN =
                {
                    "Multi-Voice Theater + Ambient",
                    "Ambient: ON/OFF",
                    "Auto Effects: ON/OFF",
                    "Cast Chips",
                },
            .stepsES =
                {
                    "Pulsa «Teatro Multi-Voz + Ambiente» para escuchar la página viva con "
                    "resaltado dorado en el párrafo activo.",
                    "Usa «Ambiente: ON/OFF» y «Efectos Auto: ON/OFF» para activar lluvia, andén de "
                    "vapor, chimenea u observatorio.",
                    "Prueba cualquier efecto manual (Reloj, Pasos, Tren, Trueno, Página, Pulso) o "
                    "filtra diálogos tocando un chip del elenco.",
                },
            .stepsEN =
                {
                    "Press «Multi-Voice Theater + Ambient» to hear the living page with a golden "
                    "highlight tracking the active speaker.",
                    "Toggle «Ambient: ON/OFF» and «Auto Effects: ON/OFF» to mix rain, steam "
                    "platform, hearth, or observatory beds.",
                    "Trigger any effect manually (Clock, Steps, Train, Thunder, Page, Pulse) or "
                    "filter lines by tapping a cast chip.",
                },
        },
        GuideTabSpec{
            .id = 2,
            .icon = "film.stack",
            .tabTitleES = "3. Viñetas y Foto Ancla",
            .tabTitleEN = "3. Strips & Anchor Photo",
            .headlineES = "Escenario 16:9 coherente, Video Loop y Simulador",
            .headlineEN = "Coherent 16:9 Stage, Video Loop & Interactive Simulator",
            .summaryES = "Todas las viñetas se anclan a la «Foto Ancla» del libro para mantener "
                         "rostro, vestuario e iluminación consistentes. En obras científicas se "
                         "habilita el simulador interactivo.",
            .summaryEN =
                "All panels stay locked to the book's «Anchor Photo» for consistent faces, "
                "wardrobe, and lighting. Scientific works unlock the interactive physics canvas.",
            .mediaAsset = "brannoch_01",
            .highlightedButtonsES =
                {
                    "Tira de Viñetas (1..4)",
                    "Clip de Video (Loop)",
                    "Resumen 10s (Sin Spoilers)",
                    "Nueva Toma (MCP)",
                },
            .highlightedButtonsEN =
                {
                    "Panel Strip (1..4)",
                    "Video Clip (Loop)",
                    "10s Recap (No Spoilers)",
                    "New Take (MCP)",
                },
            .stepsES =
                {
                    "Alterna entre «Tira de Viñetas (1..4)», «Clip de Video (Loop)» y el simulador "
                    "interactivo en Relatividad.",
                    "Pulsa «Resumen 10s (Sin Spoilers)» para recordar la trama exacta hasta tu "
                    "página actual sin adelantar nada.",
                    "Toca «Nueva Toma (MCP)» o cualquier miniatura inferior para crear o navegar "
                    "tomas coherentes con tu Foto Ancla.",
                },
            .stepsEN =
                {
                    "Switch between «Panel Strip (1..4)», «Video Clip (Loop)», and the interactive "
                    "canvas simulator in Relativity.",
                    "Click «10s Recap (No Spoilers)» to refresh your memory strictly up to your "
                    "current page.",
                    "Tap «New Take (MCP)» or any bottom thumbnail to generate or jump across "
                    "Anchor-locked frames.",
                },
        },
        GuideTabSpec{
            .id = 3,
            .icon = "bubble.left.and.text.bubble.right.fill",
            .tabTitleES = "4. Protagonista vs. Autor",
            .tabTitleEN = "4. Protagonist vs. Author",
            .headlineES = "Habla con voz local sin arruinarte el final",
            .headlineEN = "Speak locally without ever spoiling the ending",
            .summaryES = "El candado verde limita las respuestas del protagonista estrictamente "
                         "hasta tu página actual. Cambia a Autor Profundo cuando quieras tesis "
                         "completas y cruces entre tus libros.",
            .summaryEN =
                "The green lock caps protagonist replies strictly at your current page. Switch to "
                "Deep Author anytime for full-book analysis and cross-collection insights.",
            .mediaAsset = "sherlock_02",
            .highlightedButtonsES =
                {
                    "Sin Spoilers: Pág. X",
                    "Protagonista (Sin Spoiler)",
                    "Autor Profundo",
                    "Micrófono Local",
                },
            .highlightedButtonsEN =
                {
                    "No Spoilers: Pg. X",
                    "Protagonist (No Spoilers)",
                    "Deep Author",
                    "Local Microphone",
                },
            .stepsES =
                {
                    "Ajusta tu página actual desde el distintivo verde «Sin Spoilers: Pág. X» en "
                    "la barra superior.",
                    "Mantén «Protagonista (Sin Spoiler)» para preguntar solo sobre lo leído; "
                    "cambia a «Autor Profundo» para cruzar toda tu colección.",
                    "Pulsa un chip sugerido, escribe tu duda o toca el botón de micrófono local "
                    "para hablar directamente.",
                },
            .stepsEN =
                {
                    "Adjust your current reading bookmark from the green «No Spoilers: Pg. X» "
                    "badge in the top bar.",
                    "Keep «Protagonist (No Spoilers)» for strictly spoiler-free chat, or pick "
                    "«Deep Author» to cross-reference your library.",
                    "Click a suggested chip, type any question, or tap the local microphone button "
                    "to speak directly.",
                },
        },
        GuideTabSpec{
            .id = 4,
            .icon = "link.badge.plus",
            .tabTitleES = "5. Estudio IA 1 Clic",
            .tabTitleEN = "5. 1-Click AI Studio",
            .headlineES = "Conecta tus asistentes IA en 1 clic con seguridad local",
            .headlineEN = "Connect AI assistants in 1 click with local protection",
            .summaryES =
                "Enlaza Antigravity, Claude Desktop, Codex u OpenCode sin tocar archivos a mano. "
                "Todo permanece en solo lectura con respaldo automático y Foto Ancla lista.",
            .summaryEN =
                "Link Antigravity, Claude Desktop, Codex, or OpenCode without manual editing. "
                "Access stays read-only with automatic backup and Anchor Photo ready.",
            .mediaAsset = "studio_hero",
            .highlightedButtonsES =
                {
                    "Estudio IA (MCP)",
                    "Conectar en 1 Clic",
                    "Foto Ancla Activa",
                    "Guardar preferencias",
                },
            .highlightedButtonsEN =
                {
                    "AI Studio (MCP)",
                    "1-Click Connect",
                    "Active Anchor Photo",
                    "Save preferences",
                },
            .stepsES =
                {
                    "Abre «Estudio IA (MCP)» desde la barra superior para ver el estado de tus "
                    "asistentes locales.",
                    "Pulsa «Conectar en 1 Clic» en el asistente que prefieras; Zorvane crea "
                    "respaldo automático antes de guardar.",
                    "Opcionalmente añade tu propio servicio visual para expandir tiras y clips "
                    "respetando la Foto Ancla.",
                },
            .stepsEN =
                {
                    "Open «AI Studio (MCP)» from the top bar to see the live status of your local "
                    "assistants.",
                    "Click «1-Click Connect» on any assistant; Zorvane automatically creates a "
                    "backup before saving.",
                    "Optionally add your custom visual studio URL to generate new panels and clips "
                    "locked to your Anchor Photo.",
                },
        },
        GuideTabSpec{
            .id = 5,
            .icon = "visionpro",
            .tabTitleES = "6. Sala 3D y Zoom 200%",
            .tabTitleEN = "6. 3D Room & 200% Zoom",
            .headlineES = "Lectura espacial bajo demanda y comodidad visual total",
            .headlineEN = "On-demand spatial reading and effortless 200% zoom",
            .summaryES =
                "La Sala 3D permanece apagada en reposo para consumir 0%. Además puedes cambiar el "
                "idioma ES/EN al instante y escalar la letra hasta 200% sin recortes.",
            .summaryEN = "The 3D Room stays off at rest for 0% idle usage. You can also toggle "
                         "ES/EN live and zoom typography up to 200% with zero clipped buttons.",
            .mediaAsset = "spatial_room",
            .highlightedButtonsES =
                {
                    "Sala 3D (Visor)",
                    "Encender Sala 3D",
                    "A- / A+ (100%–200%)",
                    "ES / EN",
                },
            .highlightedButtonsEN =
                {
                    "3D Room (Headset)",
                    "Start 3D Room",
                    "A- / A+ (100%–200%)",
                    "ES / EN",
                },
            .stepsES =
                {
                    "Pulsa «Sala 3D (Visor)» y luego «Encender Sala 3D» solo cuando desees abrir "
                    "tu atril flotante en un visor o navegador.",
                    "Usa «A-» y «A+» (o Ctrl+ / Ctrl-) para ampliar toda la interfaz hasta 200% "
                    "manteniendo cada botón legible.",
                    "Toca «ES / EN» en cualquier momento para cambiar interfaz, guía y los 2 "
                    "clásicos incluidos al instante.",
                },
            .stepsEN =
                {
                    "Open «3D Room (Headset)» and tap «Start 3D Room» only when you want to "
                    "project your floating lectern.",
                    "Use «A-» and «A+» (or Ctrl+ / Ctrl-) to scale the entire studio up to 200% "
                    "without truncating controls.",
                    "Tap «ES / EN» anytime to switch interface, guide, and both bundled classics "
                    "immediately.",
                },
        },
    };
    // The array converts to a span, which holds only a pointer and a length and owns nothing. That
    // is valid after the return because the table is static: it is built once, on the first call,
    // and lasts until the program ends. With an automatic array the caller would be left with a
    // dangling view. Later calls return a view of the same entries without building or copying
    // them, and since the elements are const, callers can read them but not change them through
    // the span.
    return kTabs;
}

}  // namespace zorv
