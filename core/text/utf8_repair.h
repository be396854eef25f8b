#pragma once

#include <string>
#include <string_view>

namespace zorv::text {

// `bytes` as valid UTF-8: well-formed input is returned unchanged, and each
// maximal ill-formed subsequence becomes one U+FFFD. Used for text that comes
// from outside as raw bytes, such as file names, so that a record holding it
// can always be encoded.
std::string makeValidUtf8(std::string_view bytes);

}  // namespace zorv::text
