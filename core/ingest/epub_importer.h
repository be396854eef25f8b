#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ingest/extracted_chapter.h"
#include "zip/native_zip_archive.h"

namespace zorv::ingest {

// Why an EPUB is refused as protected.
enum class EpubDrmReason {
    rightsFile = 1,        // META-INF/rights.xml or META-INF/license.lcpl
    encryptionMarker = 2,  // encryption.xml names a DRM scheme
    encryptedContent = 3,  // encryption.xml encrypts more than fonts, or cannot be read
};

// The marker words of a DRM scheme in encryption.xml, tested on its lower-cased text.
inline constexpr const char* drmMarkerWords[] = {"adept", "fairplay",   "readium",  "lcp",
                                                 "drm",   "xmlenc#aes", "rsa-oaep", "sinf"};

// The protection test: first hit wins; none when the book is free to read.
std::optional<EpubDrmReason> detectEPUBDRM(NativeZIPArchive& archive);

// The paragraphs of one XHTML content document: script, style and head
// removed, block ends as blank lines, line-break tags as line feeds, other tags
// as spaces, the nine entities decoded, then split into paragraphs.
std::vector<std::string> xhtmlToParagraphs(std::string_view xhtml);

// What "(?is)<(script|style|head)[^>]*>.*?</\1>" replaced by nothing gives
// (tag names compared case-insensitively as the pattern does), in one pass: as a pattern
// it rescans the rest of the document for every opening tag that is never
// closed, which a small hostile book turns into hours.
std::string withoutHiddenElements(std::string_view xhtml);

// What "(?i)</(p|div|h1|h2|h3|h4|li|blockquote|br)>" replaced by two line
// feeds gives, and what "(?i)<br\s*/?>" replaced by one gives, each in one
// pass over the text: as patterns they copy a whole document into UTF-16 and
// back, most of an EPUB's import time.
std::string withBlockEndsAsBlankLines(std::string_view xhtml);
std::string withLineBreakTagsAsLineFeeds(std::string_view xhtml);

// Capture group 1 of the first match of "<h[12][^>]*>(.*?)</h[12]>" (ASCII
// case-insensitive, "." across lines), found in one pass for the same reason.
std::optional<std::string> firstHeading(std::string_view xhtml);

// A member path named inside the package (an href, a full-path), resolved
// against `baseFolder` as an archive path; none when it is absolute, holds a
// backslash or climbs out of the archive with "..".
std::optional<std::string> resolveMemberPath(std::string_view baseFolder, std::string_view href);

// What an EPUB gives the book builder, or why it gives nothing.
struct EpubReading {
    // tooLarge: a member, or all the members the book reads (each as often as
    // its spine names it), past the archive's caps.
    enum class Status { unreadable, protectedByDrm, noText, tooLarge, ok };
    Status status = Status::unreadable;
    std::optional<EpubDrmReason> drmReason;
    std::string title;   // from the package, else the file name without its extension
    std::string author;  // the first creator, else "Autor Independiente"
    std::vector<ExtractedChapter> chapters;
};

// Reads an EPUB held in memory. `fileName` is the file's name, extension
// included. Never throws for any bytes.
EpubReading readEpub(std::vector<std::uint8_t> bytes, std::string_view fileName,
                     NativeZIPArchive::Limits limits = {});

}  // namespace zorv::ingest
