#pragma once

#include <filesystem>
#include <string_view>

namespace zorv {

// Replaces the file at `path` with `bytes` so that a reader sees either the old
// content or the new one, never a mix, and nothing half-written survives a
// failure. The new content goes to a temporary file in the same folder that is
// created owner-only (0600) before any byte is written, is flushed to disk and
// then renamed over the target; the target therefore ends up 0600. A symbolic
// link is written through to the file it finally names, and stays a link,
// when that file is a regular one or does not exist yet; anything else there
// (a folder, a device, a FIFO, a socket) is refused and left untouched.
// Throws std::filesystem::filesystem_error; the old file is then intact.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zorv
