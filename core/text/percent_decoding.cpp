/*
 * Copies text byte by byte, turns each escape into one byte, and checks the UTF-8 only at the end,
 * since "%C3%A9" spells one character in two escapes.
 */
#include "text/percent_decoding.h"

#include "text/ascii.h"
#include "text/utf8_decoding.h"

namespace zorv::text {

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // With "%4" only two bytes remain, so the decode fails.
        if (text.size() - i < 3) return std::nullopt;
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

}  // namespace zorv::text
