#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ingest/book_builder.h"
#include "ingest/book_ingestion_engine.h"
#include "ingest/ingestion_messages.h"

// Pieces shared by the importers' entries.
namespace zorv::ingest::detail {

// Files larger than this are not books and are not read into memory.
inline constexpr std::uintmax_t kMaxBookFileBytes = std::uintmax_t{1} << 30;

// The bytes of a regular file; none when it is missing, not a regular file,
// unreadable or larger than kMaxBookFileBytes, and then `tooLarge` (when
// given) tells the last case from the others.
std::optional<std::vector<std::uint8_t>> readBookFile(const std::filesystem::path& path,
                                                      bool* tooLarge = nullptr);

// The file name without its last extension ("Notas.del.viaje.md" -> "Notas.del.viaje"),
// as valid UTF-8 (see pathText).
std::string titleFromFileName(const std::filesystem::path& path);

// A path as text for a record: bytes of a name that are not UTF-8 (a Latin-1
// name from an old disk) become U+FFFD, so the book can always be encoded.
std::string pathText(const std::filesystem::path& path);

inline BookIngestionOutcome failure(const messages::Pair& pair) {
    return IngestionFailure{pair.es, pair.en};
}

double elapsedMs(IngestClock::time_point start);

BookIngestionOutcome success(BuiltBook built, IngestClock::time_point start);

}  // namespace zorv::ingest::detail
