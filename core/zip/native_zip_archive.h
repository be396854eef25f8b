#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv {

// Bounds on what a ZIP archive may give out (the defaults hold for every
// book; tests and the fuzzer pass smaller ones). The archive's total counts
// every member read, stored or deflated, as often as it is read.
struct ZipInflateLimits {
    std::int64_t maxMemberBytes = std::int64_t{256} << 20;
    std::int64_t maxArchiveInflatedBytes = std::int64_t{1} << 30;
};

// A ZIP archive held in memory, read far enough for EPUB books: the central
// directory is parsed once; stored and deflated members can be read. No ZIP64,
// no encryption, no multi-disk archives; nothing is ever written.
//
// Recorded sizes are not trusted: what a member may inflate to and what the
// archive may inflate in all are capped, and the caps are enforced while
// inflating. Errors are ZorvError of the domain "Zorvane.ZIP" (see ErrorCode).
class NativeZIPArchive {
public:
    // One member as the central directory describes it.
    struct Entry {
        std::string path;                     // normalised, the same text as its key in entries()
        std::uint16_t compressionMethod = 0;  // 0 stored, 8 deflated; others unreadable
        std::int64_t compressedSize = 0;
        std::int64_t uncompressedSize = 0;
        std::int64_t localHeaderOffset = 0;

        bool operator==(const Entry&) const = default;
    };

    using Limits = ZipInflateLimits;

    enum ErrorCode : int {
        kIncompleteArchive = 1,      // "Archivo incompleto"
        kUnrecognisedStructure = 2,  // "Estructura de archivo no reconocida"
        kUndecompressable = 3,       // "No se pudo abrir el contenido comprimido"
        kMemberTooLarge = 4,         // a member past Limits::maxMemberBytes
        kArchiveTooLarge = 5,        // the archive's inflated total past its limit
    };
    static constexpr const char* kErrorDomain = "Zorvane.ZIP";
    // True for the errors that mean "past a size limit" (codes 4 and 5).
    static bool isSizeLimitError(int code) {
        return code == kMemberTooLarge || code == kArchiveTooLarge;
    }

    // Parses the central directory of `data`; throws codes 1 and 2.
    explicit NativeZIPArchive(std::vector<std::uint8_t> data, Limits limits = {});
    // Reads the file first; its file-system error (std::filesystem::filesystem_error)
    // is passed on unchanged.
    explicit NativeZIPArchive(const std::filesystem::path& url, Limits limits = {});

    const std::vector<std::uint8_t>& data() const { return *m_data; }
    const std::map<std::string, Entry>& entries() const { return m_entries; }
    const Limits& limits() const { return m_limits; }

    // Percent-decoded (kept as is when an escape is invalid), backslashes as
    // slashes, empty and "." parts dropped, ".." removing the part before it;
    // no leading or trailing slash.
    static std::string normalizePath(std::string_view path);

    // Lookups normalise the path, then try the exact key, then any key equal
    // to it after lower-casing both.
    bool hasEntry(std::string_view path) const;

    // The member's bytes; none when it is missing, cannot be located in the
    // data or has an unsupported method. Throws code 3 when a deflated member
    // does not decompress, 4 and 5 past the limits.
    std::optional<std::vector<std::uint8_t>> readEntry(std::string_view path);

private:
    const Entry* findEntry(std::string_view path) const;
    void parseCentralDirectory();
    std::vector<std::uint8_t> inflateRawDeflate(std::span<const std::uint8_t> data,
                                                std::int64_t expectedSize);

    std::shared_ptr<const std::vector<std::uint8_t>> m_data;
    std::map<std::string, Entry> m_entries;
    std::map<std::string, std::string> m_keysByLowercase;
    Limits m_limits;
    std::int64_t m_inflatedBytes = 0;
};

}  // namespace zorv
