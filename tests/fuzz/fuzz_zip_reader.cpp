// Any bytes as a ZIP archive: parsing, lookups and reading every member must
// end in a result or a "Zorvane.ZIP" error, never a crash, hang or stray read.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "error/zorv_error.h"
#include "zip/native_zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small caps keep each run fast; the code paths are those of the real caps.
    const zorv::ZipInflateLimits limits{.maxMemberBytes = 1 << 20,
                                        .maxArchiveInflatedBytes = 4 << 20};
    try {
        zorv::NativeZIPArchive archive(std::vector<std::uint8_t>(data, data + size), limits);
        int reads = 0;
        for (const auto& [path, entry] : archive.entries()) {
            if (++reads > 64) break;
            try {
                archive.readEntry(path);
            } catch (const zorv::ZorvError&) {
            }
        }
        archive.hasEntry(
            std::string(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64)));
    } catch (const zorv::ZorvError&) {
    }
    return 0;
}
