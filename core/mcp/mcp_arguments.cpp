/*
 * Turns loosely typed JSON arguments into optionals. Each reader gets a pointer to the value from
 * one shared lookup, checks its JSON type and only then converts it, so a wrong type gives nullopt
 * instead of an exception. The string "5" is no integer here.
 */
#include "mcp/mcp_arguments.h"

#include <cmath>
#include <limits>

namespace zorv::mcp {
namespace {

// Points into `arguments`, so the result is valid only while that object lives unchanged. An
// explicit null is found here and then turned down by the readers' type checks.
const nlohmann::json* member(const nlohmann::json& arguments, const char* key) {
    if (!arguments.is_object()) return nullptr;
    const auto found = arguments.find(key);
    return found == arguments.end() ? nullptr : &*found;
}

}  // namespace

std::optional<std::string> textArgument(const nlohmann::json& arguments, const char* key) {
    const auto* value = member(arguments, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::int64_t> integerArgument(const nlohmann::json& arguments, const char* key) {
    const auto* value = member(arguments, key);
    if (value == nullptr) return std::nullopt;
    // is_number_integer is also true for unsigned values, which need the range check below.
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<std::int64_t>();
    if (value->is_number_unsigned()) {
        const auto unsignedValue = value->get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // 2^63 is exactly representable; everything from it upwards is out of range.
        constexpr double kTwoTo63 = 9223372036854775808.0;
        if (!std::isfinite(number) || std::floor(number) != number) return std::nullopt;
        // -2^63 fits but 2^63 does not, hence the uneven comparisons; casting an out-of-range
        // double is undefined.
        if (number < -kTwoTo63 || number >= kTwoTo63) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

std::optional<bool> booleanArgument(const nlohmann::json& arguments, const char* key) {
    const auto* value = member(arguments, key);
    if (value == nullptr || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

}  // namespace zorv::mcp
