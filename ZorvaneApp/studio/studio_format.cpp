/*
 * Formats numbers for display through std::to_chars, replacing what cannot be shown with a fixed
 * zero text.
 */
#include "studio_format.h"

#include <charconv>
#include <cmath>

namespace zorv {

namespace {

std::string formatFixed(double value, int decimals, const char* fallback) {
    if (!std::isfinite(value)) return fallback;
    char buffer[64];
    // Writes no terminator, so end gives the length. With one decimal, 3.14159 gives "3.1", while
    // 1e70 needs 73 characters, overruns the buffer and gives the fallback.
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc{}) return fallback;
    return std::string(buffer, end);
}

}  // namespace

std::string formatOneDecimal(double value) { return formatFixed(value, 1, "0.0"); }

std::string formatTwoDecimals(double value) { return formatFixed(value, 2, "0.00"); }

}  // namespace zorv
