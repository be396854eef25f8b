#include "studio_format.h"

#include <charconv>
#include <cmath>

namespace zorv {

std::string formatOneDecimal(double value) {
    if (!std::isfinite(value)) return "0.0";
    char buffer[64];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (error != std::errc{}) return "0.0";
    return std::string(buffer, end);
}

}  // namespace zorv
