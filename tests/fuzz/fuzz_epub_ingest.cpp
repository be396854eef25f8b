// Any bytes as an EPUB book: ingestion must end in a success, a refusal or a
// failure outcome, never a crash, hang or exception. Inputs whose first byte is
// odd are not taken as an archive but cut at NUL bytes into the package, two
// content documents and an encryption declaration of a well-formed archive, so
// that the markup paths are reached without first finding a valid ZIP.
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/zip_builder.h"
#include "ingest/book_ingestion_engine.h"

namespace {

std::vector<std::uint8_t> archiveFromTexts(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && parts.size() < 4) {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    parts.resize(4);
    using zorv::fixtures::bytesOf;
    zorv::fixtures::ZipLayout layout;
    layout.members.push_back({.name = "META-INF/container.xml",
                              .content = bytesOf("<rootfile full-path=\"OEBPS/content.opf\"/>"),
                              .method = 0});
    layout.members.push_back({.name = "OEBPS/content.opf", .content = bytesOf(parts[0])});
    layout.members.push_back({.name = "OEBPS/a.xhtml", .content = bytesOf(parts[1]), .method = 0});
    layout.members.push_back({.name = "OEBPS/b.xhtml", .content = bytesOf(parts[2])});
    if (!parts[3].empty())
        layout.members.push_back({.name = "META-INF/encryption.xml", .content = bytesOf(parts[3])});
    return zorv::fixtures::buildZip(layout);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes;
    if (size > 0 && (data[0] & 1)) {
        bytes = archiveFromTexts(data + 1, size - 1);
    } else {
        bytes.assign(data, data + size);
    }
    // Small caps keep each run fast; the code paths are those of the real caps.
    const zorv::NativeZIPArchive::Limits limits{.maxMemberBytes = 1 << 20,
                                                .maxArchiveInflatedBytes = 4 << 20};
    const zorv::BookIngestionOutcome outcome = zorv::BookIngestionEngine::ingestEPUBData(
        std::move(bytes), "fuzz.epub", "/tmp/fuzz.epub", zorv::ingest::IngestClock::now(), limits);
    if (const auto* success = std::get_if<zorv::IngestionSuccess>(&outcome)) {
        if (success->book.cast.empty() || success->book.panels.size() != 3) __builtin_trap();
    }
    return 0;
}
