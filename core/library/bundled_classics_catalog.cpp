/*
 * Builds two complete books, each with a cast, picture panels and story beats in Spanish and
 * English, out of tables and literals compiled into the program. Each book's builder fills a
 * BookRecord with the help of its own cast and panel functions, then has makeBeats turn its rows
 * and chapter titles into SceneBeat values. Nothing is cached: a call builds new objects that
 * belong to the caller. The parts refer to each other by plain numbers and names that no code here
 * cross-checks, so an edit to one table has to be carried into the others by hand.
 */
#include "library/bundled_classics_catalog.h"

#include <string>

namespace zorv::BundledClassicsCatalog {

namespace {

// The members point at string literals, which live as long as the program, so nothing here owns or
// frees them. Both have the same type and are filled by position: a swapped pair would compile, so
// Spanish has to come first.
struct ChapterTitles {
    const char* es;
    const char* en;
};

// One beat of a classic: the fields that vary from beat to beat.
struct BeatRow {
    // Counted from 1 and used by makeBeats to find the titles: 1 picks the first entry of the
    // book's title table. It must stay between 1 and the length of that table, because the lookup
    // relies on it.
    int chapter;
    // Counted from 1 across the whole book, not per chapter: chapter 2 of the Sherlock rows begins
    // at page 3. The first three members are all ints, so the compiler cannot notice two of them
    // changing places.
    int page;
    // Counted from 0, unlike chapter and page, and running on from one chapter to the next. It
    // becomes the end of the beat's id, so a number used twice in one book would give two beats
    // the same id.
    int beat;
    // One form serves both languages, so the narrator stays "Narrador" beside the English text
    // too. The rows spell it exactly as the name in the book's cast; a row holds no profile id, so
    // name and role are all it has in common with a profile.
    const char* speakerName;
    SpeakerRole role;
    FoleyCue cue;
    AmbientSoundscape ambient;
    // The index of a panel of the same book, counted from 1. makeBeats copies it as it stands and
    // does not work it out from the page, so moving a beat to another page leaves its panel as it
    // was.
    int panel;
    // From here on the members come in pairs, Spanish before English. All four have one type and
    // are filled by position, so a wrong order compiles and shows only in the content.
    const char* emotionES;
    const char* emotionEN;
    const char* textES;
    const char* textEN;
};

// Taking the tables as references to arrays lets the compiler deduce both lengths, so a row or
// chapter added to a table needs no count updated elsewhere. Passed as pointers, they would lose
// their lengths and the loop its end. The technical flag is one value for the whole book, which is
// why it is a parameter and not a member of the row.
template <std::size_t ChapterCount, std::size_t BeatCount>
std::vector<SceneBeat> makeBeats(std::string_view bookId,
                                 const ChapterTitles (&chapters)[ChapterCount],
                                 const BeatRow (&rows)[BeatCount], bool isTechnical) {
    std::vector<SceneBeat> beats;
    // Each row gives exactly one beat, so this single allocation is enough for the loop.
    beats.reserve(BeatCount);
    for (const BeatRow& row : rows) {
        // The chapter counts from 1 and the array from 0, hence the subtraction: a row of chapter
        // 3 reads chapters[2]. The beats of one chapter therefore all get the same pair of titles,
        // stored once in the table.
        const ChapterTitles& titles = chapters[row.chapter - 1];
        // The id is the book's id, "-b" and the beat number, so beat 4 of a book ends in "-b4".
        // The view is made into a string first because operator+ needs one to join the pieces.
        // Designated initializers must follow the order in which SceneBeat declares its members; a
        // member moved there has to move here as well.
        beats.push_back(SceneBeat{
            .id = std::string(bookId) + "-b" + std::to_string(row.beat),
            .bookId = std::string(bookId),
            .chapterIndex = row.chapter,
            .chapterTitleES = titles.es,
            .chapterTitleEN = titles.en,
            .pageIndex = row.page,
            .beatIndex = row.beat,
            .speakerName = row.speakerName,
            .speakerRole = row.role,
            .textES = row.textES,
            .textEN = row.textEN,
            .emotionES = row.emotionES,
            .emotionEN = row.emotionEN,
            .foleyCue = row.cue,
            .ambientScene = row.ambient,
            .visualPanelIndex = row.panel,
            .isTechnical = isTechnical,
        });
    }
    return beats;
}

// Short names that keep the rows compact. The cast functions use them too, so a speaker's role is
// written the same way in a beat and in its profile.
constexpr auto narrator = SpeakerRole::narrator;
constexpr auto character = SpeakerRole::character;

// The position in the table is what ties a title to its rows; the number inside the text is only
// text. Inserting a chapter in front of another means renumbering both the later titles and the
// chapter member of the later rows.
const ChapterTitles kSherlockChapters[] = {
    {"Cap. 1 · El Andén de Medianoche", "Ch. 1 · The Midnight Platform"},
    {"Cap. 2 · El Reloj de Latón", "Ch. 2 · The Brass Pocket Watch"},
    {"Cap. 3 · La Verdad en Baker Street", "Ch. 3 · The Truth at Baker Street"},
};

// Seven beats in reading order, three in chapter 1 and two in each of the others, with beat
// numbers equal to the row's position. As an example, the row with beat 3 is on page 3 in chapter
// 2: it takes the title at position 1 of the table and shows panel 2, whose range is pages 3 to 4.
// Long texts are split into neighbouring literals that the compiler joins, so the comma between
// the Spanish and the English text matters: without it both would merge into textES and textEN
// would be left null.
const BeatRow kSherlockBeats[] = {
    {1, 1, 0, "Narrador", narrator, FoleyCue::steamWhistle, AmbientSoundscape::steamPlatform, 1,
     "Atmosférico", "Atmospheric",
     "Una lluvia fina cubría los adoquines de la estación de Paddington mientras el silbato del "
     "expreso de las once cortaba la niebla espesa de noviembre.",
     "A fine rain glazed the cobblestones of Paddington Station as the eleven o'clock express "
     "whistle sliced through November's thick fog."},
    {1, 1, 1, "Sherlock Holmes", character, FoleyCue::wetFootsteps,
     AmbientSoundscape::steamPlatform, 1, "Analítico", "Analytical",
     "Observe las botas del revisor, Watson: barro rojizo de Surrey en una noche en que el tren "
     "supuestamente jamás abandonó el centro de Londres.",
     "Observe the guard's boots, Watson: reddish Surrey clay on a night when this train supposedly "
     "never left central London."},
    {1, 2, 2, "Dr. John Watson", character, FoleyCue::distantThunder, AmbientSoundscape::nightRain,
     1, "Asombro", "Astonished",
     "Increíble, Holmes. Pero el despacho diplomático desapareció dentro de un vagón cerrado por "
     "dentro, sin una sola ventana rota.",
     "Extraordinary, Holmes. Yet the diplomatic dispatch vanished inside a compartment bolted from "
     "within, without a single broken window."},
    {2, 3, 3, "Inspector Lestrade", character, FoleyCue::mechanicalClock,
     AmbientSoundscape::steamPlatform, 2, "Impaciente", "Impatient",
     "Señor Holmes, recogimos este reloj de bolsillo junto a la vía tres. Se detuvo a las once y "
     "cuarenta y dos; para mí el caso apunta al mensajero.",
     "Mr. Holmes, we recovered this pocket watch beside track three. It stopped at eleven "
     "forty-two; to me every sign points straight to the courier."},
    {2, 4, 4, "Sherlock Holmes", character, FoleyCue::mechanicalClock, AmbientSoundscape::nightRain,
     2, "Intriga", "Intrigue",
     "Demasiado precipitado, Lestrade. El cristal no sufrió golpe alguno: alguien introdujo una "
     "aguja en el volante para fabricar una coartada temporal perfecta.",
     "Far too hasty, Lestrade. The crystal bears no impact mark: someone slipped a pin into the "
     "balance wheel to manufacture a neat temporal alibi."},
    {3, 5, 5, "Narrador", narrator, FoleyCue::pageTurn, AmbientSoundscape::studyFireplace, 3,
     "Revelación", "Revelation",
     "Horas después, frente a la chimenea encendida del 221B de Baker Street, Holmes extendió el "
     "horario secreto de desvíos nocturnos y el telegrama falsificado.",
     "Hours later, before the glowing hearth of 221B Baker Street, Holmes unrolled the secret "
     "midnight siding timetable beside the forged telegram."},
    {3, 6, 6, "Sherlock Holmes", character, FoleyCue::pageTurn, AmbientSoundscape::studyFireplace,
     3, "Triunfo sereno", "Calm triumph",
     "El culpable jamás fue el mensajero, sino el jefe de señales Morland: ocultó el sobre sellado "
     "y la llave maestra de latón dentro del ténder de carbón durante el desvío en Reading.",
     "The culprit was never the courier, but Signalmaster Morland: he hid the sealed dispatch and "
     "master brass key inside the coal tender during the Reading siding stop."},
};

// Three titles, matching the chapters 1 to 3 that the rows below use. Removing the last one would
// leave the row of chapter 3 without an entry to read.
const ChapterTitles kRelativityChapters[] = {
    {"Cap. 1 · El Tiempo no es Absoluto", "Ch. 1 · Time Is Not Absolute"},
    {"Cap. 2 · Gravedad como Geometría", "Ch. 2 · Gravity as Geometry"},
    {"Cap. 3 · La Prueba del Eclipse de 1919", "Ch. 3 · The 1919 Eclipse Proof"},
};

// Five beats, two in each of the first two chapters and one in the last, numbered from 0 again
// because beat numbers need to be unique only within their own book. Every row names the same
// ambient as the book's default; it is still written out, since makeBeats takes the ambient from
// the row and has no fallback to the book.
const BeatRow kRelativityBeats[] = {
    {1, 1, 0, "Teodor Brannoch", character, FoleyCue::mechanicalClock,
     AmbientSoundscape::cosmicObservatory, 2, "Asombro científico", "Scientific wonder",
     "Imagina dos relojes de latón perfectamente sincronizados: uno descansa contigo en el andén y "
     "el otro viaja en un expreso cercano a la velocidad de la luz.",
     "Imagine two perfectly synchronized brass clocks: one rests beside you on the platform while "
     "the other rides an express approaching the speed of light."},
    {1, 2, 1, "Observadora del Andén", character, FoleyCue::labPulse,
     AmbientSoundscape::cosmicObservatory, 2, "Claridad", "Clarity",
     "Como la velocidad de la luz permanece idéntica para ambos, el destello dentro del tren "
     "recorre una diagonal más larga: desde mi andén veo su reloj avanzar más despacio.",
     "Because light speed remains identical for both of us, the flash inside the train travels a "
     "longer diagonal: from my platform I measure its clock ticking slower."},
    {2, 3, 2, "Narrador", narrator, FoleyCue::labPulse, AmbientSoundscape::cosmicObservatory, 1,
     "Asombro científico", "Scientific wonder",
     "Diez años después, la Relatividad General sustituyó la fuerza invisible a distancia por una "
     "idea aún más profunda: la materia le dice al espacio-tiempo cómo curvarse.",
     "Ten years later, General Relativity replaced invisible action-at-a-distance with a deeper "
     "geometry: matter tells spacetime how to curve."},
    {2, 4, 3, "Teodor Brannoch", character, FoleyCue::labPulse,
     AmbientSoundscape::cosmicObservatory, 1, "Didáctico", "Didactic",
     "Mueve ahora la masa solar en el simulador interactivo: al profundizarse el pozo "
     "gravitacional, el rayo de luz se inclina siguiendo la geodésica más corta sobre la malla "
     "curva.",
     "Now adjust the solar mass in the interactive simulator: as the gravitational well deepens, "
     "the ray of light bends along the shortest geodesic across the curved mesh."},
    {3, 5, 4, "Narrador", narrator, FoleyCue::pageTurn, AmbientSoundscape::cosmicObservatory, 3,
     "Triunfo científico", "Scientific triumph",
     "Durante el eclipse solar total de 1919, la expedición de Edmund Pellondry midió una "
     "desviación estelar de 1.75 segundos de arco, confirmando exactamente la predicción "
     "geométrica de Brannoch.",
     "During the total solar eclipse of 1919, Edmund Pellondry's expedition measured a 1.75 "
     "arcsecond starlight deflection, confirming Brannoch's geometric prediction precisely."},
};

// One profile for each speaker name found in kSherlockBeats, so a new speaker there calls for a
// new profile here. The ids are spelled out and not built from sherlockBookId: a change to that
// constant reaches the beat ids but not these. The pitch and rate multipliers lie on both sides of
// 1, and no two profiles share the same pair. Returning a braced list copies each profile into the
// vector, so the type has to stay copyable.
std::vector<CharacterVoiceProfile> sherlockCast() {
    return {
        CharacterVoiceProfile{
            .id = "classic-sherlock-anden-narrator",
            .name = "Narrador",
            .role = narrator,
            .voiceTintHex = "#2B8AFF",
            .pitchMultiplier = 0.94f,
            .rateMultiplier = 0.97f,
            .timbreHintES = "Barítono cinematográfico",
            .timbreHintEN = "Cinematic baritone",
            .traitsES = "Relata el ambiente del andén y los detalles invisibles.",
            .traitsEN = "Narrates platform atmosphere and subtle clues.",
        },
        CharacterVoiceProfile{
            .id = "classic-sherlock-anden-holmes",
            .name = "Sherlock Holmes",
            .role = character,
            .voiceTintHex = "#D4AF37",
            .pitchMultiplier = 1.03f,
            .rateMultiplier = 1.04f,
            .timbreHintES = "Preciso, ágil e incisivo",
            .timbreHintEN = "Crisp, swift, incisive",
            .traitsES =
                "Detective consultor de Baker Street; observa cenizas, horarios y pulso mecánico.",
            .traitsEN =
                "Consulting detective of Baker Street; reads timetables, ashes, and clockwork.",
        },
        CharacterVoiceProfile{
            .id = "classic-sherlock-anden-watson",
            .name = "Dr. John Watson",
            .role = character,
            .voiceTintHex = "#10B981",
            .pitchMultiplier = 0.89f,
            .rateMultiplier = 0.95f,
            .timbreHintES = "Cálido, sereno y leal",
            .timbreHintEN = "Warm, steady, loyal",
            .traitsES = "Médico y cronista de Holmes; aporta sentido común y memoria fiel.",
            .traitsEN = "Physician and chronicler; brings steady judgment and faithful memory.",
        },
        CharacterVoiceProfile{
            .id = "classic-sherlock-anden-lestrade",
            .name = "Inspector Lestrade",
            .role = character,
            .voiceTintHex = "#F59E0B",
            .pitchMultiplier = 0.84f,
            .rateMultiplier = 1.06f,
            .timbreHintES = "Directo e impaciente",
            .timbreHintEN = "Brisk and impatient",
            .traitsES = "Inspector de Scotland Yard; busca resultados rápidos ante la prensa.",
            .traitsEN = "Scotland Yard inspector seeking swift closure.",
        },
    };
}

// Covers the three speakers of kRelativityBeats. "Narrador" appears in the other book's cast as
// well, with another id and slightly different multipliers, so a name identifies a profile only
// within one book, while the ids differ across both. The narrator and the protagonist carry the
// same tints as their counterparts in the other cast.
std::vector<CharacterVoiceProfile> relativityCast() {
    return {
        CharacterVoiceProfile{
            .id = "classic-brannoch-relatividad-narrator",
            .name = "Narrador",
            .role = narrator,
            .voiceTintHex = "#2B8AFF",
            .pitchMultiplier = 0.96f,
            .rateMultiplier = 0.96f,
            .timbreHintES = "Didáctico y cristalino",
            .timbreHintEN = "Clear and didactic",
            .traitsES = "Conduce cada experimento mental paso a paso.",
            .traitsEN = "Guides each thought experiment step by step.",
        },
        CharacterVoiceProfile{
            .id = "classic-brannoch-relatividad-brannoch",
            .name = "Teodor Brannoch",
            .role = character,
            .voiceTintHex = "#D4AF37",
            .pitchMultiplier = 0.91f,
            .rateMultiplier = 0.92f,
            .timbreHintES = "Pausado, cálido y curioso",
            .timbreHintEN = "Unhurried, warm, inquisitive",
            .traitsES = "Físico teórico; explica simultaneidad, relojes en movimiento y curvatura "
                        "de la luz.",
            .traitsEN = "Theoretical physicist explaining simultaneity, moving clocks, and light "
                        "deflection.",
        },
        CharacterVoiceProfile{
            .id = "classic-brannoch-relatividad-observer",
            .name = "Observadora del Andén",
            .role = character,
            .voiceTintHex = "#10B981",
            .pitchMultiplier = 1.12f,
            .rateMultiplier = 1.0f,
            .timbreHintES = "Clara y precisa",
            .timbreHintEN = "Clear and precise",
            .traitsES = "Compara las mediciones en reposo contra el reloj del vagón.",
            .traitsEN = "Compares rest-frame measurements against the moving carriage clock.",
        },
    };
}

// The indices count from 1 in list order, so the panel with index 2 sits at position 1 of the
// vector. Page ranges include both ends: 1 to 2, 3 to 4 and 5 to 6 cover the six pages of the book
// without gap or overlap. A change to the number of pages therefore touches the last range,
// totalPages and the page members of the rows together.
std::vector<VisualPanelItem> sherlockPanels() {
    return {
        VisualPanelItem{
            .id = "classic-sherlock-anden-p1",
            .index = 1,
            .titleES = "1. Niebla en el Andén 4",
            .titleEN = "1. Fog on Platform 4",
            .captionES =
                "Holmes y Watson esperan el expreso nocturno entre farolas de gas y vapor.",
            .captionEN =
                "Holmes and Watson await the midnight express beneath amber gaslight and steam.",
            .assetName = "sherlock_01",
            .pageStart = 1,
            .pageEnd = 2,
            .motionCaptionES = "Vapor avanzando lentamente bajo la farola dorada",
            .motionCaptionEN = "Steam drifting softly beneath the golden gas lamp",
        },
        VisualPanelItem{
            .id = "classic-sherlock-anden-p2",
            .index = 2,
            .titleES = "2. El Reloj de Latón Detenido",
            .titleEN = "2. The Stopped Brass Pocket Watch",
            .captionES =
                "Holmes examina el reloj detenido a las 11:42 y la etiqueta de cuero intacta.",
            .captionEN = "Holmes inspects the watch frozen at 11:42 and its unmarked leather tag.",
            .assetName = "sherlock_02",
            .pageStart = 3,
            .pageEnd = 4,
            .motionCaptionES = "Acercamiento suave al reloj de bolsillo bajo la lluvia",
            .motionCaptionEN = "Gentle push-in on the brass watch in evening rain",
        },
        VisualPanelItem{
            .id = "classic-sherlock-anden-p3",
            .index = 3,
            .titleES = "3. Baker Street · Resolución",
            .titleEN = "3. Baker Street · Deduction",
            .captionES =
                "Sobre mapas ferroviarios junto a la chimenea, Holmes reconstruye la ruta exacta.",
            .captionEN =
                "Over railway timetables by the hearth, Holmes reconstructs the exact route.",
            .assetName = "sherlock_03",
            .pageStart = 5,
            .pageEnd = 6,
            .motionCaptionES = "Luz cálida de chimenea iluminando mapas y lupa",
            .motionCaptionEN = "Warm hearth light sweeping across maps and brass magnifier",
        },
    };
}

// The last panel starts and ends on page 5, which is how a range of a single page is written when
// both ends count. The three ranges together cover the book's five pages. The number that opens
// each title repeats the index as text, so reordering panels means editing the titles as well as
// the indices.
std::vector<VisualPanelItem> relativityPanels() {
    return {
        VisualPanelItem{
            .id = "classic-brannoch-relatividad-p1",
            .index = 1,
            .titleES = "1. Malla del Espacio-Tiempo",
            .titleEN = "1. Spacetime Curvature Grid",
            .captionES =
                "Una masa densa hunde la geometría espacial y desvía los haces de luz dorados.",
            .captionEN = "A dense mass curves spatial geometry and deflects golden rays of light.",
            .assetName = "brannoch_01",
            .pageStart = 1,
            .pageEnd = 2,
            .motionCaptionES = "Órbita suave alrededor de la curvatura gravitacional",
            .motionCaptionEN = "Gentle orbit around the gravitational well",
        },
        VisualPanelItem{
            .id = "classic-brannoch-relatividad-p2",
            .index = 2,
            .titleES = "2. Relojes en Movimiento",
            .titleEN = "2. Moving Chronometers",
            .captionES = "El reloj a bordo del tren veloz late más lento que el reloj en el banco "
                         "en reposo.",
            .captionEN = "The clock aboard the speeding train ticks slower than the bench "
                         "chronometer at rest.",
            .assetName = "brannoch_02",
            .pageStart = 3,
            .pageEnd = 4,
            .motionCaptionES = "Comparación de pulsos de luz entre ambos cronómetros",
            .motionCaptionEN = "Comparison of golden light pulses across both chronometers",
        },
        VisualPanelItem{
            .id = "classic-brannoch-relatividad-p3",
            .index = 3,
            .titleES = "3. Eclipse y Telescopio",
            .titleEN = "3. Eclipse & Refractor",
            .captionES = "La luz de estrellas lejanas se curva al rozar el Sol hasta entrar en el "
                         "telescopio.",
            .captionEN =
                "Distant starlight bends past the Sun before entering the brass refractor.",
            .assetName = "brannoch_03",
            .pageStart = 5,
            .pageEnd = 5,
            .motionCaptionES = "Haces estelares cobalto desviándose hacia el ocular",
            .motionCaptionEN = "Cobalt starlight rays curving into the brass eyepiece",
        },
    };
}

}  // namespace

// Several values here repeat what the tables hold and are not computed from them: totalPages is 6
// because the last beat is on page 6, protagonistName is spelled as in the cast, and the anchor
// asset is that of the first panel. The bookmark starts at page 2, inside the range of 1 to
// totalPages. The source path is empty because the text comes from the program itself and not from
// a file.
BundledClassic sherlockClassic() {
    BookRecord book{
        .id = std::string(sherlockBookId),
        .titleES = "Sherlock Holmes: Niebla en el Andén",
        .titleEN = "Sherlock Holmes: Fog on the Platform",
        .author = "Edmund Tarrowby (Dominio Público)",
        .format = BookSourceFormat::bundledClassic,
        .sourcePath = std::nullopt,
        .totalPages = 6,
        .currentBookmarkPage = 2,
        .isBundledClassic = true,
        .isScientificCanvasEnabled = false,
        .defaultAmbient = AmbientSoundscape::steamPlatform,
        .protagonistName = "Sherlock Holmes",
        .anchorProfile =
            AnchorPhotoProfile{
                .anchorAssetName = "sherlock_01",
                .eraAndSettingES = "Londres victoriano 1894, estación de ferrocarril bajo niebla "
                                   "nocturna, farolas de gas ámbar y adoquines húmedos.",
                .eraAndSettingEN = "Victorian London 1894, misty nocturnal railway station, amber "
                                   "gas lamps, and rain-slicked cobblestones.",
                .protagonistAppearanceES =
                    "Sherlock Holmes: abrigo largo carbón, gorra tweed oscura, mirada analítica. "
                    "Dr. Watson: bombín oscuro, bigote espeso y abrigo de paño.",
                .protagonistAppearanceEN =
                    "Sherlock Holmes: dark charcoal coat, tweed cap, razor-sharp gaze. Dr. Watson: "
                    "dark bowler hat, thick mustache, wool overcoat.",
                .paletteDirective =
                    "#0F172A night slate · #D4AF37 gaslight gold · #2B8AFF cold mist",
                .cameraAndLighting =
                    "35mm cinematic realism, warm rim gaslight, crisp steam volumetric haze",
            },
        .cast = sherlockCast(),
        .panels = sherlockPanels(),
        .addedAtEpoch = 1700000001.0,
    };
    // The beats get their id from the constant and not from book.id on purpose: a braced list is
    // evaluated from left to right, so by the time makeBeats runs the record has been handed over
    // and its strings may be empty. The final false marks every beat as not technical, in line
    // with the scientific canvas being off in the record.
    return BundledClassic{std::move(book),
                          makeBeats(sherlockBookId, kSherlockChapters, kSherlockBeats, false)};
}

// Follows the same pattern as the Sherlock record, with totalPages at 5 to match the last row and
// the last panel. The scientific canvas is on here. addedAtEpoch is one greater than in the other
// record, so sorting by it gives the two books a fixed order instead of a tie.
BundledClassic relativityClassic() {
    BookRecord book{
        .id = std::string(relativityBookId),
        .titleES = "Relatividad: Relojes y Gravedad",
        .titleEN = "Relativity: Clocks & Gravity",
        .author = "Teodor Brannoch (Dominio Público)",
        .format = BookSourceFormat::bundledClassic,
        .sourcePath = std::nullopt,
        .totalPages = 5,
        .currentBookmarkPage = 3,
        .isBundledClassic = true,
        .isScientificCanvasEnabled = true,
        .defaultAmbient = AmbientSoundscape::cosmicObservatory,
        .protagonistName = "Teodor Brannoch",
        .anchorProfile =
            AnchorPhotoProfile{
                .anchorAssetName = "brannoch_01",
                .eraAndSettingES =
                    "Observatorio físico de precisión en pizarra oscura, instrumentos de latón "
                    "champán, rejillas luminosas cobalto y haces de luz dorada.",
                .eraAndSettingEN =
                    "Precision physics observatory in dark slate, machined champagne-brass "
                    "instruments, luminous cobalt grids, and golden light beams.",
                .protagonistAppearanceES =
                    "Teodor Brannoch como guía científico sereno junto a relojes de latón "
                    "sincronizados, maquetas de trenes y telescopio refractor.",
                .protagonistAppearanceEN =
                    "Teodor Brannoch as serene scientific guide alongside synchronized brass "
                    "chronometers, model trains, and a brass refractor telescope.",
                .paletteDirective = "#0F172A observatory slate · #D4AF37 golden light · #2B8AFF "
                                    "spacetime grid · #10B981 laser axis",
                .cameraAndLighting =
                    "Tactile 3D macro studio photography, crisp specular brass highlights",
            },
        .cast = relativityCast(),
        .panels = relativityPanels(),
        .addedAtEpoch = 1700000002.0,
    };
    // The technical flag is passed separately from isScientificCanvasEnabled in the record above;
    // both are true for this book, and nothing derives one from the other, so they have to be
    // changed together. As in the other builder, the id comes from the constant because book has
    // already been moved from.
    return BundledClassic{std::move(book),
                          makeBeats(relativityBookId, kRelativityChapters, kRelativityBeats, true)};
}

// The order is fixed, Sherlock first, and agrees with ascending addedAtEpoch. Every call builds
// both books again and copies them from the braced list into the vector, so a caller that needs
// them repeatedly does better to keep the result. A new classic becomes part of the list only once
// its builder is added here.
std::vector<BundledClassic> allClassics() { return {sherlockClassic(), relativityClassic()}; }

}  // namespace zorv::BundledClassicsCatalog
