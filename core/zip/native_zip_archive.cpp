/*
 * Reads members out of a ZIP archive held in memory. Construction walks the central directory once
 * and fills two maps, one from normalised path to entry and one from lower-cased path to that key;
 * lookups go through both. A read then checks the member's local header against the bounds of the
 * data and either copies the stored bytes or inflates them. Each inflation adds its output to a
 * running total, so one object's later reads have less of the archive limit left. An entry that
 * cannot be located gives an empty optional, while bad compressed data and exceeded limits throw.
 */
#include "zip/native_zip_archive.h"

#include <zlib.h>

#include <algorithm>

#include "error/zorv_error.h"
#include "fs/read_whole_file.h"
#include "text/case_mapping.h"
#include "text/percent_decoding.h"
#include "text/utf8_decoding.h"

namespace zorv {
namespace {

// The record sizes count only the fixed part; names, extra fields and comments follow it with
// lengths of their own.
constexpr std::int64_t kEndRecordSize = 22;
constexpr std::int64_t kLongestComment = 65535;
constexpr std::int64_t kDirectoryRecordSize = 46;
constexpr std::int64_t kLocalHeaderSize = 30;
constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
constexpr std::uint32_t kDirectoryRecordSignature = 0x02014B50;
constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::int64_t kSmallestCapacity = 4096;
// Used as a shift of kDecodeAttempts - 1, so the largest accepted output is just under 16 times
// the starting capacity.
constexpr int kDecodeAttempts = 5;
// Growth starts small whatever the recorded size says: it may lie.
constexpr std::int64_t kLargestFirstBuffer = std::int64_t{1} << 20;

struct ErrorText {
    int code;
    const char* description;
};

constexpr ErrorText kErrorTexts[] = {
    {NativeZIPArchive::kIncompleteArchive, "Archivo incompleto"},
    {NativeZIPArchive::kUnrecognisedStructure, "Estructura de archivo no reconocida"},
    {NativeZIPArchive::kUndecompressable, "No se pudo abrir el contenido comprimido"},
    {NativeZIPArchive::kMemberTooLarge, "El contenido comprimido supera el tamaño permitido"},
    {NativeZIPArchive::kArchiveTooLarge, "El archivo supera el total permitido al descomprimir"},
};

// A code without a table row still throws, with a general text, so callers can rely on control
// never coming back and need no return after the call.
[[noreturn]] void fail(int code) {
    for (const ErrorText& text : kErrorTexts) {
        if (text.code == code) throw ZorvError(NativeZIPArchive::kErrorDomain, code, text.description);
    }
    throw ZorvError(NativeZIPArchive::kErrorDomain, code, "Error de archivo comprimido");
}

// Little-endian, whatever the host's byte order. Nothing is checked here: the caller must already
// know that both bytes lie inside `d`.
std::uint16_t read16(const std::vector<std::uint8_t>& d, std::int64_t at) {
    const auto i = static_cast<std::size_t>(at);
    return static_cast<std::uint16_t>(d[i] | (d[i + 1] << 8));
}

std::uint32_t read32(const std::vector<std::uint8_t>& d, std::int64_t at) {
    const auto i = static_cast<std::size_t>(at);
    // Each byte is widened to unsigned before its shift; as an int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return static_cast<std::uint32_t>(d[i]) | (static_cast<std::uint32_t>(d[i + 1]) << 8) |
           (static_cast<std::uint32_t>(d[i + 2]) << 16) | (static_cast<std::uint32_t>(d[i + 3]) << 24);
}

// The archive's own failure names the file as an archive; the step that failed
// stays in the error code.
std::vector<std::uint8_t> readArchiveFile(const std::filesystem::path& path) {
    try {
        return readWholeFileBytes(path);
    } catch (const std::filesystem::filesystem_error& error) {
        throw std::filesystem::filesystem_error("cannot read archive", path, error.code());
    }
}

// zlib's raw DEFLATE decoder (no zlib header), released on every path.
class RawInflater {
public:
    RawInflater() {
        // The negative window size is what selects raw DEFLATE. With a positive one zlib would
        // expect its own header, which ZIP members do not have.
        m_ready = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
    }
    ~RawInflater() {
        if (m_ready) inflateEnd(&m_stream);
    }
    // zlib's internal state belongs to this one z_stream, so a copied object would end the same
    // state twice.
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    bool ready() const { return m_ready; }
    z_stream& stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

}  // namespace

// The bytes are shared and const, so a copy of the archive reuses them but keeps its own inflated
// total. Parsing needs m_data, which is set before the body runs.
NativeZIPArchive::NativeZIPArchive(std::vector<std::uint8_t> data, Limits limits)
    : m_data(std::make_shared<const std::vector<std::uint8_t>>(std::move(data))), m_limits(limits) {
    parseCentralDirectory();
}

NativeZIPArchive::NativeZIPArchive(const std::filesystem::path& url, Limits limits)
    : NativeZIPArchive(readArchiveFile(url), limits) {}

std::string NativeZIPArchive::normalizePath(std::string_view path) {
    // Decoding comes before splitting, so separators and dots written as escapes are treated like
    // plain ones.
    const std::optional<std::string> decoded = text::percentDecoded(path);
    std::string text = decoded ? *decoded : std::string(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    std::vector<std::string_view> kept;
    // The kept parts are views into `text`, which must therefore stay unchanged until `out` is
    // built.
    const std::string_view all(text);
    std::size_t position = 0;
    // A missing slash is clamped to the end, which makes the last part run to the end and puts
    // position at size + 1, ending the loop. "a\..\b//c/" becomes "b/c", and an empty path stays
    // empty.
    while (position <= all.size()) {
        const std::size_t slash = std::min(all.find('/', position), all.size());
        const std::string_view part = all.substr(position, slash - position);
        position = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A ".." with nothing before it is dropped, so "../../a" becomes "a" and no key climbs
            // above the root.
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string out;
    for (const std::string_view part : kept) {
        if (!out.empty()) out.push_back('/');
        out.append(part);
    }
    return out;
}

void NativeZIPArchive::parseCentralDirectory() {
    const std::vector<std::uint8_t>& d = *m_data;
    const auto length = static_cast<std::int64_t>(d.size());
    if (length < kEndRecordSize) fail(kIncompleteArchive);

    std::int64_t endRecord = -1;
    // The end record is followed only by the archive comment, so the search runs backwards over at
    // most 65535 extra positions. For 100 bytes of data it tries 78 down to 0, and each position
    // leaves room for the whole record.
    const std::int64_t lowest = std::max<std::int64_t>(0, length - (kEndRecordSize + kLongestComment));
    for (std::int64_t at = length - kEndRecordSize; at >= lowest; --at) {
        if (read32(d, at) == kEndRecordSignature) {
            endRecord = at;
            break;
        }
    }
    if (endRecord < 0) fail(kUnrecognisedStructure);

    const std::uint16_t count = read16(d, endRecord + 10);
    std::int64_t at = read32(d, endRecord + 16);
    for (std::uint16_t i = 0; i < count; ++i) {
        // A damaged directory is read as far as it is intact.
        if (at > length || length - at < kDirectoryRecordSize) break;
        if (read32(d, at) != kDirectoryRecordSignature) break;
        const std::int64_t nameLength = read16(d, at + 28);
        const std::int64_t extraLength = read16(d, at + 30);
        const std::int64_t commentLength = read16(d, at + 32);
        // Only the name has to fit here, as it is read now. Extra and comment lengths that run
        // past the end are caught by the bounds check of the next round.
        if (length - (at + kDirectoryRecordSize) < nameLength) break;

        const std::string_view nameBytes(reinterpret_cast<const char*>(d.data() + at + kDirectoryRecordSize),
                                         static_cast<std::size_t>(nameLength));
        const std::string name = text::isValidUtf8(nameBytes) ? std::string(nameBytes) : text::decodeLatin1(nameBytes);
        Entry entry{
            .path = normalizePath(name),
            .compressionMethod = read16(d, at + 10),
            .compressedSize = read32(d, at + 20),
            .uncompressedSize = read32(d, at + 24),
            .localHeaderOffset = read32(d, at + 42),
        };
        std::string key = entry.path;
        // The first spelling of a lower-cased key is kept, whereas a repeated exact key takes the
        // later record. With "A.txt" followed by "a.txt", both are found exactly and "A.TXT" leads
        // to "A.txt". The key is moved from only in the second insertion.
        m_keysByLowercase.try_emplace(text::lowercased(key), key);
        m_entries.insert_or_assign(std::move(key), std::move(entry));
        at += kDirectoryRecordSize + nameLength + extraLength + commentLength;
    }
}

const NativeZIPArchive::Entry* NativeZIPArchive::findEntry(std::string_view path) const {
    const std::string key = normalizePath(path);
    // The exact key goes first so that members differing only in case stay separately reachable.
    // The returned pointer refers into m_entries, which is filled only during construction.
    if (const auto exact = m_entries.find(key); exact != m_entries.end()) return &exact->second;
    const auto folded = m_keysByLowercase.find(text::lowercased(key));
    if (folded == m_keysByLowercase.end()) return nullptr;
    const auto entry = m_entries.find(folded->second);
    return entry == m_entries.end() ? nullptr : &entry->second;
}

bool NativeZIPArchive::hasEntry(std::string_view path) const { return findEntry(path) != nullptr; }

std::optional<std::vector<std::uint8_t>> NativeZIPArchive::readEntry(std::string_view path) {
    const Entry* entry = findEntry(path);
    if (!entry) return std::nullopt;
    const std::vector<std::uint8_t>& d = *m_data;
    const auto length = static_cast<std::int64_t>(d.size());
    // Offsets come from 32-bit fields and the length fits in 63 bits, so none
    // of these sums can overflow; each is compared before it is used.
    const std::int64_t header = entry->localHeaderOffset;
    if (header > length || length - header < kLocalHeaderSize) return std::nullopt;
    if (read32(d, header) != kLocalHeaderSignature) return std::nullopt;
    // The lengths are read again from the local header because its extra field may differ in size
    // from the directory's copy.
    const std::int64_t dataStart = header + kLocalHeaderSize + read16(d, header + 26) + read16(d, header + 28);
    if (dataStart > length || length - dataStart < entry->compressedSize) return std::nullopt;
    const std::span<const std::uint8_t> bytes(d.data() + dataStart, static_cast<std::size_t>(entry->compressedSize));

    switch (entry->compressionMethod) {
    case 0:
        if (entry->compressedSize > m_limits.maxMemberBytes) fail(kMemberTooLarge);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    case 8:
        // Nothing is decoded for a recorded size of zero, which lets inflateRawDeflate treat empty
        // output as a failure.
        if (entry->uncompressedSize == 0) return std::vector<std::uint8_t>{};
        // Four times the compressed size is a floor for an understated record: 5000 compressed
        // bytes recorded as 100 give an expected size of 20000.
        return inflateRawDeflate(bytes, std::max(entry->uncompressedSize, 4 * entry->compressedSize));
    default:
        return std::nullopt;
    }
}

std::vector<std::uint8_t> NativeZIPArchive::inflateRawDeflate(std::span<const std::uint8_t> data,
                                                              std::int64_t expectedSize) {
    // A member is accepted when it fits below the largest of the five doubling
    // capacities (a full buffer means "maybe cut short"), and only up to the
    // member and archive limits, whatever its recorded size claims.
    const std::int64_t capacity = std::max(expectedSize + 64, kSmallestCapacity);
    // The smallest capacity, 4096, accepts up to 4096 * 16 - 1 = 65535 bytes.
    const std::int64_t largestAccepted = (capacity << (kDecodeAttempts - 1)) - 1;
    const std::int64_t archiveLeft = std::max<std::int64_t>(0, m_limits.maxArchiveInflatedBytes - m_inflatedBytes);
    const std::int64_t limit = std::min({largestAccepted, m_limits.maxMemberBytes, archiveLeft});
    // Remembers which bound was the tightest, so that overrunning it reports the matching error.
    // On a tie the capacity bound comes first, then the member limit.
    const int limitError = limit == largestAccepted                ? kUndecompressable
                           : limit == m_limits.maxMemberBytes ? kMemberTooLarge
                                                                   : kArchiveTooLarge;

    RawInflater inflater;
    if (!inflater.ready()) fail(kUndecompressable);
    z_stream& stream = inflater.stream();
    // zlib declares the input pointer non-const but does not write through it. The whole member is
    // supplied at once, so running out of input means the stream is cut short.
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());

    std::vector<std::uint8_t> out;
    out.resize(static_cast<std::size_t>(std::min({capacity, kLargestFirstBuffer, limit})));
    std::size_t produced = 0;
    // Called on each way out once decoding has begun, failures included, so output of a damaged
    // member also uses up the archive limit.
    auto account = [&] { m_inflatedBytes += static_cast<std::int64_t>(produced); };

    for (;;) {
        // With no allowance left the limit is 0, the buffer is empty, and the first round goes
        // straight to the probe.
        if (produced == out.size()) {
            if (static_cast<std::int64_t>(out.size()) >= limit) {
                // At the limit: one more byte, into a probe, tells a stream that
                // ends here from one that goes on.
                std::uint8_t probe = 0;
                stream.next_out = &probe;
                stream.avail_out = 1;
                const int status = inflate(&stream, Z_NO_FLUSH);
                if (stream.avail_out == 0) {
                    account();
                    fail(limitError);
                }
                if (status == Z_STREAM_END) break;
                account();
                fail(kUndecompressable);
            }
            // Doubles up to the limit: a 1 MiB buffer under a 3 MiB limit grows to 2 MiB and then
            // to 3 MiB.
            const auto grown = static_cast<std::size_t>(std::min<std::int64_t>(
                limit, std::max<std::int64_t>(static_cast<std::int64_t>(out.size()) * 2, kSmallestCapacity)));
            std::vector<std::uint8_t> bigger;
            bigger.reserve(grown);
            bigger.assign(out.begin(), out.end());
            bigger.resize(grown);
            out.swap(bigger);
        }
        stream.next_out = out.data() + produced;
        // avail_out is narrower than size_t, so one call gets at most 1 GiB of room and the loop
        // supplies the rest.
        const std::size_t room = std::min<std::size_t>(out.size() - produced, 1u << 30);
        stream.avail_out = static_cast<uInt>(room);
        const int status = inflate(&stream, Z_NO_FLUSH);
        produced += room - stream.avail_out;
        if (status == Z_STREAM_END) break;
        if (status == Z_OK) continue;
        // A full output buffer is no error: the next round grows it or probes. With room left,
        // Z_BUF_ERROR means that the input is used up.
        if (status == Z_BUF_ERROR && stream.avail_out == 0) continue;
        // Damaged data, or input that ends before the stream does.
        account();
        fail(kUndecompressable);
    }
    account();
    if (produced == 0) fail(kUndecompressable);
    out.resize(produced);
    return out;
}

}  // namespace zorv
