#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Reading of tool-call arguments: an argument counts only when its JSON type
// fits; anything else is treated as absent and the caller's default applies.
namespace zorv::mcp {

// A JSON string.
std::optional<std::string> textArgument(const nlohmann::json& arguments, const char* key);

// A JSON number with an integral value inside the signed 64-bit range; 3.0
// counts as 3, 1e300 and 2.5 count as absent.
std::optional<std::int64_t> integerArgument(const nlohmann::json& arguments, const char* key);

// A JSON boolean.
std::optional<bool> booleanArgument(const nlohmann::json& arguments, const char* key);

}  // namespace zorv::mcp
