#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorv::text {

// "%41" and the like decoded to their bytes (paths in ZIP members and EPUB
// references). None when an escape is cut short or not hexadecimal, or when the
// bytes are not UTF-8: callers then keep the text as it was written.
std::optional<std::string> percentDecoded(std::string_view text);

}  // namespace zorv::text
