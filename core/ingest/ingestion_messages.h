/*
 * Holds the user-visible texts of import failures and refusals as compile-time constants, plus the
 * author names for formats other than EPUB. Importers pick one and pass it on, so wording can
 * change here without touching their logic.
 */
#pragma once

// The fixed Spanish/English texts of the ingestion outcomes.
namespace zorv::ingest::messages {

// Both pointers refer to string literals, which live as long as the program, so a Pair can be
// copied or pointed to freely, as ingest() does.
struct Pair {
    const char* es;
    const char* en;
};

// The starting choice in ingest(), kept when no known extension matches.
inline constexpr Pair kUnsupportedFormat{
    "Formato no compatible. Importa un libro libre de DRM en EPUB, PDF, TXT o Markdown.",
    "Unsupported format. Import a DRM-free book in EPUB, PDF, TXT, or Markdown."};
inline constexpr Pair kTextUnreadable{"No se pudo leer este documento de texto.",
                                      "Could not read this text document."};
inline constexpr Pair kTextEmpty{"El archivo de texto está vacío.", "The text file is empty."};
// Covers a file that cannot be read, an archive that cannot be opened and any exception that
// escapes the EPUB importer.
inline constexpr Pair kEpubUnreadable{
    "No se pudo leer este archivo EPUB. Verifica que no esté dañado.",
    "Could not read this EPUB file. Please check that it is not corrupted."};
// Given when no document of the reading list yields a paragraph, which includes the case where
// none of them could be read.
inline constexpr Pair kEpubNoText{"El archivo EPUB no contiene texto legible.",
                                  "This EPUB file contains no readable text."};
inline constexpr Pair kEpubTooLarge{
    "Este archivo EPUB supera el tamaño que Zorvane puede importar.",
    "This EPUB file is larger than Zorvane can import."};
// The size is written into both texts by hand, so a change of limit means editing each language.
inline constexpr Pair kTextTooLarge{
    "Este documento de texto es demasiado grande para importarlo (más de 1 GB).",
    "This text document is too large to import (over 1 GB)."};
inline constexpr Pair kPdfUnopenable{"No se pudo abrir este archivo PDF.",
                                     "Could not open this PDF file."};
inline constexpr Pair kPdfNoPages{"El PDF no contiene páginas legibles.",
                                  "The PDF contains no readable pages."};
inline constexpr Pair kPdfNoText{"No se detectó texto extraíble en el PDF.",
                                 "No extractable text was found in this PDF."};

// This text and the two after it answer the three EpubDrmReason values, in the same order;
// ingestEPUBData makes the choice.
inline constexpr Pair kEpubRightsFile{
    "Este archivo EPUB incluye un candado digital de derechos (DRM). Zorvane respeta los derechos "
    "de autor y nunca "
    "evade ni elimina protección DRM.",
    "This EPUB file contains a digital rights protection lock (DRM). Zorvane respects copyright "
    "and never bypasses "
    "or removes DRM protection."};
inline constexpr Pair kEpubEncryptionMarker{
    "Se detectó cifrado de protección DRM en el contenido de este EPUB. Zorvane solo abre "
    "ediciones libres de DRM.",
    "DRM content encryption was detected in this EPUB. Zorvane only opens DRM-free editions."};
inline constexpr Pair kEpubEncryptedContent{
    "Este EPUB declara contenido cifrado protegido por DRM. Zorvane bloquea su importación para "
    "cumplimiento legal "
    "estricto.",
    "This EPUB declares DRM-encrypted content. Zorvane blocks import for strict legal compliance."};
inline constexpr Pair kPdfLocked{
    "Este documento PDF está protegido con cifrado o contraseña DRM. Zorvane nunca intenta "
    "descifrar ni evadir "
    "archivos protegidos.",
    "This PDF document is protected by encryption or DRM password. Zorvane never attempts to "
    "decrypt or bypass "
    "locked files."};

// Plain strings, not Pairs: an author's name is the same in both languages.
inline constexpr const char* kTextAuthor = "Biblioteca Local";
inline constexpr const char* kPdfAuthor = "Biblioteca Personal";

}  // namespace zorv::ingest::messages
