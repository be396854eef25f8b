#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace zorv::json {

// Thrown when a JSON text or a value read from it does not have the expected
// form: malformed or too deeply nested text, a missing member, a wrong type, an
// unknown raw value, a number out of range or not finite.
class JsonDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses one complete JSON text (UTF-8, nothing after it but blanks; a NUL
// byte anywhere refuses it). Arrays and
// objects nested deeper than `maxDepth` levels are refused before they are
// built, so hostile input cannot exhaust memory or the stack.
nlohmann::json parseJson(std::string_view text, int maxDepth = 128);

}  // namespace zorv::json
