/*
 * Turns the bytes of an EPUB into chapters of plain paragraphs and then into an outcome. Control
 * runs from the file reader to the in-memory entry point and on to readEpub, which opens the
 * archive, tests for protection, finds the package document, takes title, author and reading order
 * from it, and converts each content document in that order. The protection test has to come
 * before any content is read, since encrypted members would otherwise be taken for text. Problems
 * inside a package mostly fall back to defaults; only an unusable archive, protection or a lack of
 * text ends the import.
 */
#include "ingest/epub_importer.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "error/zorv_error.h"
#include "ingest/ingestion_support.h"
#include "text/ascii.h"
#include "text/book_text.h"
#include "text/case_mapping.h"
#include "text/percent_decoding.h"
#include "text/regex.h"
#include "text/trimming.h"
#include "text/utf8_decoding.h"

namespace zorv::ingest {
namespace {

constexpr text::RegexOptions kCaseInsensitive{.caseInsensitive = true,
                                              .dotMatchesLineSeparators = true};
constexpr text::RegexOptions kCaseInsensitiveOnly{.caseInsensitive = true};

constexpr const char* kFontExtensions[] = {"ttf", "otf", "woff", "woff2"};
constexpr const char* kDefaultAuthor = "Autor Independiente";

// A member that cannot be read for any reason reads as missing.
std::optional<std::vector<std::uint8_t>> readMember(NativeZIPArchive& archive,
                                                    std::string_view path) {
    // Only the project's own error counts as a missing member; others, such as exhausted memory,
    // pass through to the caller.
    try {
        return archive.readEntry(path);
    } catch (const ZorvError&) {
        return std::nullopt;
    }
}

// A view into `bytes` without a copy: the vector must outlive it and stay unchanged.
std::string_view asText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The text after the last dot of the last path component, empty without one.
std::string pathExtension(std::string_view path) {
    // The last component is cut out first, so a dot in a folder name does not count: "v1.2/cover"
    // has no extension, while "fonts/a.otf" gives "otf".
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string_view::npos) return {};
    return std::string(last.substr(dot + 1));
}

std::string fileStem(std::string_view fileName) {
    return std::filesystem::path(std::string(fileName)).stem().string();
}

// No match and an empty group look the same to the caller; readPackage treats both as a missing
// value.
std::string firstGroup(const text::Regex& pattern, std::string_view text) {
    const auto match = pattern.firstMatch(text);
    return match ? match->text(1) : std::string();
}

// The first occurrence of `needle` at or after a position, for positions that
// never go back: each search resumes where the last one ended, so that many
// questions cost one pass over the text.
class ForwardFinder {
public:
    ForwardFinder(const std::string& text, std::string needle)
        : m_text(text), m_needle(std::move(needle)) {}
    std::size_t from(std::size_t position) {
        // The stored hit is still the answer while it lies at or after `position`. Once a search
        // has found nothing, npos stays the answer for good, which holds only because positions
        // never go back.
        if (!m_searched || (m_found != std::string::npos && m_found < position)) {
            m_found = m_text.find(m_needle, position);
            m_searched = true;
        }
        return m_found;
    }

private:
    // Held by reference: the text has to outlive the finder and must not change between calls.
    const std::string& m_text;
    std::string m_needle;
    std::size_t m_found = std::string::npos;
    // Tells "not searched yet" from "none left", as m_found is npos in both cases.
    bool m_searched = false;
};

}  // namespace

namespace {

// The bytes at `at` that spell `name` (lower-case ASCII) under the patterns'
// case-insensitive matching, in text already lowered in ASCII; npos when they
// do not. Besides ASCII case, full case folding lets "s" be written U+017F
// (long s) and "st" the ligatures U+FB05 and U+FB06; no other letter of the
// three element names has another form.
std::size_t foldedNameLength(std::string_view lowered, std::size_t at, std::string_view name) {
    const std::size_t start = at;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // `at` may lie past the end when a tag opens in the last bytes; the clamp gives an empty
        // rest instead of an out-of-range substr.
        const std::string_view rest = lowered.substr(std::min(at, lowered.size()));
        if (name[i] == 's') {
            // A ligature is three bytes in UTF-8 and stands for both letters, so the name index
            // moves on by two: once here and once in the loop.
            if (i + 1 < name.size() && name[i + 1] == 't' &&
                (rest.starts_with("\uFB05") || rest.starts_with("\uFB06"))) {
                at += 3;
                ++i;
                continue;
            }
            if (rest.starts_with("\u017F")) {
                at += 2;
                continue;
            }
        }
        if (rest.empty() || rest.front() != name[i]) return std::string_view::npos;
        ++at;
    }
    // The length in bytes of the text, not of the name: "script" written with a long s gives 7
    // instead of 6. Callers need this to find where the tag goes on.
    return at - start;
}

// The first closing tag "</name>" (in the folded spelling above) at or after a
// position, for positions that never go back, in one pass like ForwardFinder.
class ClosingTagFinder {
public:
    struct Found {
        std::size_t start = std::string::npos;
        std::size_t length = 0;
    };
    ClosingTagFinder(const std::string& lowered, std::string_view name)
        : m_text(lowered), m_name(name) {}
    Found from(std::size_t position) {
        if (m_searched && (m_found.start == std::string::npos || m_found.start >= position))
            return m_found;
        m_searched = true;
        m_found = {};
        for (std::size_t at = m_text.find("</", position); at != std::string::npos;
             at = m_text.find("</", at + 1)) {
            const std::size_t name = foldedNameLength(m_text, at + 2, m_name);
            if (name == std::string_view::npos) continue;
            // The ">" must follow the name directly; "</style >" is passed over and the search
            // goes on.
            if (at + 2 + name < m_text.size() && m_text[at + 2 + name] == '>') {
                // Three more than the name: two bytes for "</" and one for ">". A plain "</style>"
                // gives 5 + 3 = 8.
                m_found = {at, name + 3};
                break;
            }
        }
        return m_found;
    }

private:
    const std::string& m_text;
    std::string_view m_name;
    Found m_found;
    bool m_searched = false;
};

}  // namespace

// Offsets are found in the lowered copy and used to cut the original, so lowering must keep every
// byte position. In "a<style>x</style>b" the tag opens at 1 and ends at 7, the closing tag starts
// at 9 with length 8, and copying resumes at 17, which leaves "ab".
std::string withoutHiddenElements(std::string_view text) {
    static constexpr std::string_view kNames[] = {"script", "style", "head"};
    const std::string lowered = text::asciiLowercased(text);
    ForwardFinder tagEnd(lowered, ">");
    // One finder for each name, in the order of kNames, because `name` indexes both arrays. Each
    // keeps its own position, so a missing "</script>" is searched for just once.
    ClosingTagFinder closers[] = {{lowered, kNames[0]}, {lowered, kNames[1]}, {lowered, kNames[2]}};
    std::string out;
    std::size_t copied = 0;
    for (std::size_t open = lowered.find('<'); open != std::string::npos;
         open = lowered.find('<', open + 1)) {
        if (open < copied) continue;
        std::size_t name = 0;
        std::size_t nameLength = std::string_view::npos;
        for (; name < std::size(kNames); ++name) {
            // Only the start of the tag name is compared, as in the pattern: "<header>" counts as
            // "head" here, but nothing is cut unless a "</head>" follows.
            nameLength = foldedNameLength(lowered, open + 1, kNames[name]);
            if (nameLength != std::string_view::npos) break;
        }
        if (name == std::size(kNames)) continue;
        const std::size_t end = tagEnd.from(open + 1 + nameLength);
        if (end == std::string::npos) break;  // no tag can be complete from here on
        const ClosingTagFinder::Found close = closers[name].from(end + 1);
        // An element that is never closed stays in the text, and the scan goes on, since a later
        // element with another name may still be closed.
        if (close.start == std::string::npos) continue;
        out.append(text.substr(copied, open - copied));
        copied = close.start + close.length;
        // The loop searches from open + 1, so this resumes exactly at the first byte after the
        // removed element.
        open = copied - 1;
    }
    out.append(text.substr(std::min(copied, text.size())));
    return out;
}

std::optional<std::string> firstHeading(std::string_view text) {
    const std::string lowered = text::asciiLowercased(text);
    for (std::size_t open = lowered.find("<h"); open != std::string::npos;
         open = lowered.find("<h", open + 1)) {
        // The digit sets headings of the two levels apart from other tags that begin alike, such
        // as "<head>", "<hr>" and "<h3>".
        if (open + 2 >= lowered.size() || (lowered[open + 2] != '1' && lowered[open + 2] != '2'))
            continue;
        const std::size_t end = lowered.find('>', open + 3);
        if (end == std::string::npos) return std::nullopt;
        const std::size_t h1 = lowered.find("</h1>", end + 1);
        const std::size_t h2 = lowered.find("</h2>", end + 1);
        // Either closing tag ends the heading, whichever comes first, so "<h1>Uno</h2>" gives
        // "Uno". npos is the largest value, so min also works when only one of them exists.
        const std::size_t close = std::min(h1, h2);
        // A later opening tag ends later still: it cannot find a closing one either.
        if (close == std::string::npos) return std::nullopt;
        // Tags inside the heading are kept; readEpub strips them before it uses the text as a
        // title.
        return std::string(text.substr(end + 1, close - end - 1));
    }
    return std::nullopt;
}

namespace {

std::optional<std::string> packageDocumentPath(NativeZIPArchive& archive) {
    static const text::Regex fullPath(R"(full-path\s*=\s*["']([^"']+)["'])", kCaseInsensitive);
    // Each step may fail without ending the search: a container that is missing, is not valid
    // UTF-8, names no path or names an unacceptable one leads to the scan below.
    if (const auto container = readMember(archive, "META-INF/container.xml")) {
        if (const auto xml = text::decodeUtf8(asText(*container))) {
            if (const auto match = fullPath.firstMatch(*xml)) {
                if (auto path = resolveMemberPath("", match->text(1))) return path;
            }
        }
    }
    // Several package documents: the first in path order, so the choice is stable.
    for (const auto& [path, entry] : archive.entries()) {
        // Only the comparison uses the lowered copy; the path is returned in its own spelling,
        // which is the key it has in the archive.
        const std::string lowered = text::lowercased(path);
        if (lowered.size() >= 4 && lowered.ends_with(".opf")) return path;
    }
    return std::nullopt;
}

// What the package document contributes. The caller fills in default title and author beforehand,
// and readingList holds archive paths, not hrefs, in spine order.
struct Package {
    std::string title;
    std::string author;
    std::vector<std::string> readingList;
};

// Overwrites only what it finds: a package that cannot be read or decoded leaves `package` as the
// caller set it up.
void readPackage(NativeZIPArchive& archive, const std::string& packagePath, Package& package) {
    static const text::Regex titlePattern("<dc:title[^>]*>([^<]+)</dc:title>", kCaseInsensitive);
    static const text::Regex creatorPattern("<dc:creator[^>]*>([^<]+)</dc:creator>",
                                            kCaseInsensitive);
    // The word boundary keeps "<itemref" out, as there is none between the "m" and the "r".
    static const text::Regex itemPattern(R"(<item\b([^>]+)/?>)", kCaseInsensitiveOnly);
    static const text::Regex idPattern(R"(id\s*=\s*["']([^"']+)["'])", kCaseInsensitive);
    static const text::Regex hrefPattern(R"(href\s*=\s*["']([^"']+)["'])", kCaseInsensitive);
    static const text::Regex itemrefPattern(R"(<itemref\b[^>]*idref\s*=\s*["']([^"']+)["'])",
                                            kCaseInsensitiveOnly);

    const auto bytes = readMember(archive, packagePath);
    if (!bytes) return;
    const auto opf = text::decodeUtf8(asText(*bytes));
    if (!opf) return;

    // Hrefs are relative to the package document's folder: "OEBPS/content.opf" gives the base
    // "OEBPS", and a package at the root gives an empty one.
    const std::size_t slash = packagePath.rfind('/');
    const std::string base =
        slash == std::string::npos ? std::string() : packagePath.substr(0, slash);

    // Trimmed before the test, so a title of blanks alone does not replace the file name; entities
    // are decoded last.
    if (const std::string title = text::trimWhitespaceAndNewlines(firstGroup(titlePattern, *opf));
        !title.empty()) {
        package.title = text::decodeHTMLEntities(title);
    }
    if (const std::string author =
            text::trimWhitespaceAndNewlines(firstGroup(creatorPattern, *opf));
        !author.empty()) {
        package.author = text::decodeHTMLEntities(author);
    }

    // From item id to archive path. It must be complete before the itemrefs are read. With base
    // "OEBPS", an item with id "c1" and href "a.xhtml" is stored as "c1" to "OEBPS/a.xhtml", and
    // an itemref to "c1" then adds that path. When an id is repeated, the last usable item wins.
    std::map<std::string, std::string> manifest;
    // Every item ends with ">": past the last one the pattern could only rescan
    // the rest of a hostile package for each "<item" in it.
    const std::size_t lastTagEnd = opf->rfind('>');
    const std::string_view items = lastTagEnd == std::string::npos
                                       ? std::string_view()
                                       : std::string_view(*opf).substr(0, lastTagEnd + 1);
    for (const auto& item : itemPattern.allMatches(items)) {
        const std::string attributes = item.text(1);
        const auto id = idPattern.firstMatch(attributes);
        const auto href = hrefPattern.firstMatch(attributes);
        if (!id || !href) continue;
        if (auto path = resolveMemberPath(base, href->text(1)))
            manifest[id->text(1)] = std::move(*path);
    }
    for (const auto& itemref : itemrefPattern.allMatches(*opf)) {
        // An itemref to an unknown id is dropped, while one that names the same id again adds the
        // document again.
        if (const auto it = manifest.find(itemref.text(1)); it != manifest.end()) {
            package.readingList.push_back(it->second);
        }
    }
}

}  // namespace

std::optional<std::string> resolveMemberPath(std::string_view baseFolder, std::string_view href) {
    if (href.empty()) return std::nullopt;
    // The href is tested alone before it is joined, because the join would hide a leading slash:
    // "%2Fx" decodes to "/x", but behind "OEBPS/" it would no longer stand first. Text that cannot
    // be decoded is taken as written.
    const std::string decodedHref = text::percentDecoded(href).value_or(std::string(href));
    if (decodedHref.empty() || decodedHref.front() == '/' ||
        decodedHref.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    const std::string joined =
        baseFolder.empty() ? std::string(href) : std::string(baseFolder) + "/" + std::string(href);
    const std::string decoded = text::percentDecoded(joined).value_or(joined);
    if (decoded.front() == '/' || decoded.find('\\') != std::string::npos) return std::nullopt;
    // Walk the parts as the ZIP reader's normalisation does, but refuse a ".."
    // that would climb above the archive's root instead of ignoring it.
    std::size_t depth = 0;
    // `depth` counts the folders entered so far. With base "OEBPS", "../Text/a.xhtml" goes 1, 0,
    // 1, 2 and is accepted, while "../../a.xhtml" goes 1, 0 and is refused at the second "..".
    // Empty parts and "." do not count.
    std::size_t start = 0;
    while (start <= decoded.size()) {
        std::size_t end = decoded.find('/', start);
        if (end == std::string::npos) end = decoded.size();
        const std::string_view part = std::string_view(decoded).substr(start, end - start);
        if (part == "..") {
            if (depth == 0) return std::nullopt;
            --depth;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    std::string normalized = NativeZIPArchive::normalizePath(joined);
    // Parts that cancel each other out can leave nothing, and an empty path names no member.
    if (normalized.empty()) return std::nullopt;
    return normalized;
}

std::optional<EpubDrmReason> detectEPUBDRM(NativeZIPArchive& archive) {
    static const text::Regex cipherReference(R"(CipherReference\b[^>]*URI\s*=\s*["']([^"']+)["'])",
                                             kCaseInsensitiveOnly);
    // The presence of either file is enough; its contents are not read.
    if (archive.hasEntry("META-INF/rights.xml") || archive.hasEntry("META-INF/license.lcpl")) {
        return EpubDrmReason::rightsFile;
    }
    if (!archive.hasEntry("META-INF/encryption.xml")) return std::nullopt;
    // An encryption declaration we cannot read may hide encrypted content:
    // importing it would turn ciphertext into beats.
    const auto bytes = readMember(archive, "META-INF/encryption.xml");
    if (!bytes) return EpubDrmReason::encryptedContent;
    // Latin-1 accepts any bytes, so this declaration is always examined; a strict decoding could
    // fail and leave nothing to test.
    const std::string xml = text::decodeUtf8OrLatin1(asText(*bytes));
    const text::KeywordText lowered(xml);
    // Tested before the references, so a file that has both a marker and encrypted text is
    // reported as encryptionMarker.
    for (const char* marker : drmMarkerWords) {
        if (lowered.contains(marker)) return EpubDrmReason::encryptionMarker;
    }
    for (const auto& match : cipherReference.allMatches(xml)) {
        const std::string extension = pathExtension(text::lowercased(match.text(1)));
        // Encrypted fonts alone do not stop an import, as the text can still be read. A reference
        // to "fonts/a.otf" passes; one to "text/c1.xhtml", or to a name without an extension,
        // refuses the book.
        if (std::find(std::begin(kFontExtensions), std::end(kFontExtensions), extension) ==
            std::end(kFontExtensions)) {
            return EpubDrmReason::encryptedContent;
        }
    }
    // Reached when every reference found, if any, points at a font. The declaration must still
    // name one of these two schemes, otherwise the book is refused.
    if (lowered.contains("encrypteddata") && !lowered.contains("idpf.org/2008/embedding") &&
        !lowered.contains("adobe.com/pdf/enc#rc")) {
        return EpubDrmReason::encryptedContent;
    }
    return std::nullopt;
}

std::vector<std::string> xhtmlToParagraphs(std::string_view xhtml) {
    static const text::Regex blockEnd(R"((?i)</(p|div|h1|h2|h3|h4|li|blockquote|br)>)");
    static const text::Regex lineBreak(R"((?i)<br\s*/?>)");
    // The order of the steps matters. Hidden elements go first, while their tags can still be
    // found; block ends and line breaks become line feeds before the remaining tags are stripped;
    // entities come after that, so that "&lt;b&gt;" stays in the text as "<b>" instead of being
    // removed as a tag.
    std::string text = withoutHiddenElements(xhtml);
    text = blockEnd.replaceAllLiteral(text, "\n\n");
    text = lineBreak.replaceAllLiteral(text, "\n");
    text = text::stripTags(text);
    text = text::decodeHTMLEntities(text);
    return text::splitParagraphs(text);
}

EpubReading readEpub(std::vector<std::uint8_t> bytes, std::string_view fileName,
                     NativeZIPArchive::Limits limits) {
    EpubReading reading;
    std::optional<NativeZIPArchive> archive;
    try {
        archive.emplace(std::move(bytes), limits);
    } catch (const ZorvError&) {
        reading.status = EpubReading::Status::unreadable;
        return reading;
    }

    // The assignment is the test: drmReason is set exactly when the status becomes protectedByDrm,
    // and ingestEPUBData relies on this when it dereferences it.
    if ((reading.drmReason = detectEPUBDRM(*archive))) {
        reading.status = EpubReading::Status::protectedByDrm;
        return reading;
    }

    Package package{.title = fileStem(fileName), .author = kDefaultAuthor, .readingList = {}};
    if (const auto packagePath = packageDocumentPath(*archive))
        readPackage(*archive, *packagePath, package);
    // Without a usable spine, every HTML document in the archive is read, in the order of the
    // archive's entries.
    if (package.readingList.empty()) {
        for (const auto& [path, entry] : archive->entries()) {
            const std::string lowered = text::lowercased(path);
            if (lowered.ends_with(".xhtml") || lowered.ends_with(".html") ||
                lowered.ends_with(".htm")) {
                package.readingList.push_back(path);
            }
        }
    }
    reading.title = std::move(package.title);
    reading.author = std::move(package.author);

    // Counts places in the reading list, not chapters kept: if the first document is skipped and
    // the second has no heading, the second is still called "Capítulo 2".
    for (std::size_t number = 1; number <= package.readingList.size(); ++number) {
        const auto member = readMember(*archive, package.readingList[number - 1]);
        // One unreadable document costs only its own chapter; the import fails just when no
        // chapter remains.
        if (!member) continue;
        const std::string xhtml = text::decodeUtf8OrLatin1(asText(*member));
        std::string title =
            text::trimWhitespaceAndNewlines(text::stripTags(firstHeading(xhtml).value_or("")));
        if (title.empty()) title = "Capítulo " + std::to_string(number);
        std::vector<std::string> paragraphs = xhtmlToParagraphs(xhtml);
        if (paragraphs.empty()) continue;
        reading.chapters.push_back({std::move(title), std::move(paragraphs)});
    }
    reading.status =
        reading.chapters.empty() ? EpubReading::Status::noText : EpubReading::Status::ok;
    return reading;
}

BookIngestionOutcome ingestEPUBData(std::vector<std::uint8_t> bytes, std::string_view fileName,
                                    const std::string& sourcePath,
                                    IngestClock::time_point startTime,
                                    NativeZIPArchive::Limits limits) {
    EpubReading reading = readEpub(std::move(bytes), fileName, limits);
    switch (reading.status) {
        case EpubReading::Status::unreadable:
            return detail::failure(messages::kEpubUnreadable);
        case EpubReading::Status::noText:
            return detail::failure(messages::kEpubNoText);
        // The user sees a refusal with its reason instead of a failure. The last branch takes
        // every reason not named before it, so a new EpubDrmReason would get the encrypted-content
        // text unless it is added here.
        case EpubReading::Status::protectedByDrm: {
            const messages::Pair& reason = *reading.drmReason == EpubDrmReason::rightsFile
                                               ? messages::kEpubRightsFile
                                           : *reading.drmReason == EpubDrmReason::encryptionMarker
                                               ? messages::kEpubEncryptionMarker
                                               : messages::kEpubEncryptedContent;
            return IngestionDrmProtected{DRMDetectionInfo(
                std::string(fileName), BookSourceFormat::epub, reason.es, reason.en)};
        }
        case EpubReading::Status::ok:
            break;
    }
    return detail::success(buildBookAndBeats(reading.title, reading.author, BookSourceFormat::epub,
                                             sourcePath, reading.chapters),
                           startTime);
}

BookIngestionOutcome ingestEPUB(const std::filesystem::path& url,
                                IngestClock::time_point startTime) {
    auto bytes = detail::readBookFile(url);
    if (!bytes) return detail::failure(messages::kEpubUnreadable);
    // The file has already been read through the real path; the repaired text serves only as the
    // name and the recorded source.
    return ingestEPUBData(std::move(*bytes), detail::pathText(url.filename()),
                          detail::pathText(url), startTime);
}

}  // namespace zorv::ingest
