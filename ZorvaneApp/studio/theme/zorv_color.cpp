#include "theme/zorv_color.h"

#include <unicode/uchar.h>

#include <cstdint>
#include <string>

#include "text/ascii.h"
#include "text/trimming.h"

namespace zorv {
namespace {

bool isAlphanumeric(UChar32 c) {
    // Letters, marks and numbers, as the platform's alphanumeric set counts them.
    const auto mask = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;
    return (U_GET_GC_MASK(c) & mask) != 0;
}

// Drops characters that are not alphanumeric (invalid bytes included) from
// both ends of the text.
std::string_view trimNonAlphanumeric(std::string_view text) {
    return text::trimmedWhere(text, [](std::int32_t c) { return c < 0 || !isAlphanumeric(c); });
}

}  // namespace

ZorvColor ZorvColor::fromHex(std::uint32_t hex, double alpha) {
    return ZorvColor{((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0,
                     (hex & 0xFF) / 255.0, alpha};
}

ZorvColor ZorvColor::fromHexString(std::string_view text) {
    std::string_view digits = trimNonAlphanumeric(text);
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
    }
    // Wraps past 16 digits like an unsigned scan that keeps the low bits; only 24 bits count.
    std::uint64_t value = 0;
    for (char c : digits) {
        const int d = text::hexDigitValue(c);
        if (d < 0) break;
        value = (value << 4) | static_cast<std::uint64_t>(d);
    }
    return fromHex(static_cast<std::uint32_t>(value & 0xFFFFFF), 1.0);
}

}  // namespace zorv
