#include "text/utf8_repair.h"

#include "text/icu_bridge.h"
#include "text/utf8_decoding.h"

namespace zorv::text {

std::string makeValidUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    // ICU's UTF-8 reader substitutes U+FFFD per maximal ill-formed subpart.
    return detail::toUtf8(detail::toUnicode(bytes));
}

}  // namespace zorv::text
